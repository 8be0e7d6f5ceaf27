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
/// Rigidbody2D) move as one body. Its settings may be changed at any time; they apply at the next
/// step or at the next call on this component, whichever comes first.
/// Angles are in degrees, angular velocity in degrees per second.
/// A value Box2D cannot take (not finite, a position beyond the world's bounds, a negative drag)
/// is refused with a log line and changes nothing.
class Rigidbody2D final : public Component {
  RIFFRUN_COMPONENT(Rigidbody2D)
 public:
  /// What files and the setters accept.
  static constexpr FieldRange kMassRange = FieldRange::Above(0);
  static constexpr FieldRange kDragRange = FieldRange::AtLeast(0);

  RigidbodyType2D bodyType() const { return bodyType_; }
  void SetBodyType(RigidbodyType2D type) { Change(bodyType_, type); }
  /// Kilograms, whatever the size of the colliders.
  float mass() const { return mass_; }
  void SetMass(float kilograms);
  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale);
  float linearDrag() const { return linearDrag_; }
  void SetLinearDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  bool freezeRotation() const { return freezeRotation_; }
  void SetFreezeRotation(bool frozen) { Change(freezeRotation_, frozen); }
  /// An unsimulated body keeps its pose, takes part in no contact and no query.
  bool simulated() const { return simulated_; }
  void SetSimulated(bool simulated) { Change(simulated_, simulated); }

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
  /// False, with the refusal logged, when `value` is not finite or outside `range`.
  bool Accepts(const char* call, float value, const FieldRange& range) const;
  /// True, with the refusal logged, when `v` is not finite or beyond `bound`.
  bool Refused(const char* call, Vec2 v, float bound) const;
  bool Refused(const char* call, float v) const;
  template <class T>
  void Change(T& field, T value) {
    if (field == value) return;
    field = value;
    settingsDirty_ = true;
  }

  RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
  float mass_ = 1.0f;
  float gravityScale_ = 1.0f;
  float linearDrag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool freezeRotation_ = false;
  bool simulated_ = true;

  b2Body* body_ = nullptr;
  std::vector<Collider2D*> colliders_;  // attached to body_
  bool pending_ = false;
  std::size_t index_ = SIZE_MAX;
  // Set by the setters (and by loading), cleared once the body has them; reading the body may
  // apply them, hence mutable.
  mutable bool settingsDirty_ = true;
  std::optional<Vec2> movePosition_;
  std::optional<float> moveRotation_;
};

}  // namespace engine

RIFFRUN_ENUM(engine::RigidbodyType2D, {{"Dynamic", 0}, {"Kinematic", 1}, {"Static", 2}});
RIFFRUN_ENUM(engine::ForceMode2D, {{"Force", 0}, {"Impulse", 1}});
