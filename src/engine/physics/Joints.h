#pragma once
#include "engine/core/Component.h"

class b2Body;
class b2Joint;
class b2World;

namespace engine {

class PhysicsSystem;
class Rigidbody2D;

/// A constraint between the Rigidbody2D on this entity and `connectedBody`, or a point of the
/// world when that is empty. A connected body that was destroyed or disabled leaves the joint
/// inactive until it comes back or another is set. Anchors are in each entity's local space
/// (a world point for a missing connected body).
class Joint2D : public Component {
 public:
  Ref<Rigidbody2D> connectedBody;
  Vec2 anchor{0, 0};
  Vec2 connectedAnchor{0, 0};
  /// Whether the two bodies still collide with each other.
  bool enableCollision = false;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  /// nullptr anchors the joint to the world point `connectedAnchor`; applies at the next step.
  void SetConnectedBody(Rigidbody2D* body) { connectedBody = Ref<Rigidbody2D>(body); }
  /// Removes the constraint now (the limb comes off) and this component at the end of the frame.
  void Break();
  bool isConnected() const { return joint_ != nullptr; }

 protected:
  /// `a` is this entity's body, `b` the connected one (or the world's); anchors in world space.
  virtual b2Joint* Create(b2World& world, b2Body& a, b2Body& b, Vec2 worldAnchor,
                          Vec2 worldConnectedAnchor) = 0;
  /// Applies the fields that can change on a live joint.
  virtual void Apply(b2Joint& joint) = 0;
  /// Whether connectedAnchor is recomputed to meet `anchor` when the joint is made.
  virtual bool AutoConnectedAnchor() const { return false; }
  const b2Joint* joint() const { return joint_; }

 private:
  friend class PhysicsSystem;
  b2Joint* joint_ = nullptr;
  Ref<Rigidbody2D> builtWith_;
  Vec2 builtAnchor_{0, 0};
  Vec2 builtConnectedAnchor_{0, 0};
  bool builtCollision_ = false;
  bool reportedMissingBody_ = false;
  std::size_t index_ = SIZE_MAX;
};

/// A pin: the bodies turn about one shared point. The joint angle is this body's rotation
/// relative to the connected body (or the world), 0 when the joint was made.
class HingeJoint2D final : public Joint2D {
  RIFFRUN_COMPONENT(HingeJoint2D)
 public:
  /// Places connectedAnchor where `anchor` is when the joint is made.
  bool autoConfigureConnectedAnchor = true;
  bool useLimits = false;
  float lowerAngle = 0;  ///< degrees
  float upperAngle = 0;
  bool useMotor = false;
  float motorSpeed = 0;  ///< degrees per second
  float maxMotorTorque = 10000;

  void Fields(FieldVisitor& v) override;
  /// Degrees, within the limits when they are used.
  float jointAngle() const;

 protected:
  b2Joint* Create(b2World& world, b2Body& a, b2Body& b, Vec2 worldAnchor,
                  Vec2 worldConnectedAnchor) override;
  void Apply(b2Joint& joint) override;
  bool AutoConnectedAnchor() const override { return autoConfigureConnectedAnchor; }
};

/// A spring pulling the anchors to `distance` apart; frequency 0 makes it a rigid rod.
class SpringJoint2D final : public Joint2D {
  RIFFRUN_COMPONENT(SpringJoint2D)
 public:
  /// Takes the anchors' distance when the joint is made (and writes it to `distance`).
  bool autoConfigureDistance = true;
  float distance = 1;
  float frequency = 1;  ///< hertz
  float dampingRatio = 0;

  void Fields(FieldVisitor& v) override;

 protected:
  b2Joint* Create(b2World& world, b2Body& a, b2Body& b, Vec2 worldAnchor,
                  Vec2 worldConnectedAnchor) override;
  void Apply(b2Joint& joint) override;
};

}  // namespace engine
