#pragma once
#include <optional>
#include <vector>

#include "engine/core/Component.h"

class b2Body;

namespace engine {

class Collider2D;
class PhysicsSystem;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

/// Puts its entity under physics: the colliders on it and its descendants (down to the next
/// Rigidbody2D) move as one body. Fields may be changed at any time; they apply at the next step
/// or at the next call on this component, whichever comes first.
/// Angles are in degrees, angular velocity in degrees per second.
class Rigidbody2D final : public Component {
  RIFFRUN_COMPONENT(Rigidbody2D)
 public:
  RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
  /// Kilograms, whatever the size of the colliders.
  float mass = 1.0f;
  float gravityScale = 1.0f;
  float linearDrag = 0.0f;
  float angularDrag = 0.05f;
  bool freezeRotation = false;
  /// An unsimulated body keeps its pose, takes part in no contact and no query.
  bool simulated = true;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  /// World units per second. A body whose parent entity has a kinematic body rides it: its
  /// velocity is the one relative to that parent.
  Vec2 velocity() const;
  void SetVelocity(Vec2 v);
  float angularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);
  /// Force in newtons, acting over the next step; or an impulse in newton-seconds, at once.
  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
  /// Newton-metres (or their impulse), counter-clockwise positive.
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
  /// Reaches `position` during the next step: a kinematic body moves there with the velocity
  /// that takes it (so it carries what stands on it); others are placed there before the step.
  void MovePosition(Vec2 position);
  /// The same for the body's angle, in degrees.
  void MoveRotation(float angleDegrees);

  /// The body's pose after the last step.
  Vec2 position() const;
  float rotation() const;

  /// A touching contact (trigger or solid) between one of this body's colliders and `collider`.
  bool IsTouching(const Collider2D& collider) const;
  bool IsTouchingLayers(LayerMask mask) const;
  bool IsAwake() const;
  void Sleep();
  void WakeUp();

 private:
  friend class PhysicsSystem;
  b2Body* Body() const;

  b2Body* body_ = nullptr;
  std::vector<Collider2D*> colliders_;  // attached to body_
  bool pending_ = false;
  std::size_t index_ = SIZE_MAX;
  // What was last given to the body, so field changes are noticed; reading the body may update
  // it, hence mutable.
  mutable RigidbodyType2D appliedType_ = RigidbodyType2D::Dynamic;
  mutable float appliedMass_ = -1;
  mutable bool appliedFreeze_ = false;
  mutable bool appliedSimulated_ = true;
  mutable bool massDirty_ = true;
  std::optional<Vec2> movePosition_;
  std::optional<float> moveRotation_;
};

}  // namespace engine

RIFFRUN_ENUM(engine::RigidbodyType2D, {{"Dynamic", 0}, {"Kinematic", 1}, {"Static", 2}});
RIFFRUN_ENUM(engine::ForceMode2D, {{"Force", 0}, {"Impulse", 1}});
