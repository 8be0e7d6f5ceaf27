#pragma once
#include <cmath>

#include "engine/core/Math.h"

namespace engine {

class Entity;

/// Position, rotation and scale of an entity relative to its parent. Euler angles are kept as
/// they were set, so "rotation about y is exactly 0" stays a real test; world values are derived.
/// A value that is not finite is refused with a log line: it would spread to every child, body and
/// drawing it reaches.
class Transform {
 public:
  explicit Transform(Entity& owner) : owner_(owner) {}

  Entity& entity() const { return owner_; }

  const Vec3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vec3& p) {
    if (Accepts("SetLocalPosition", p)) localPosition_ = p;
  }
  /// Local Euler angles in degrees, applied about z, then x, then y.
  const Vec3& localEulerAngles() const { return localEuler_; }
  void SetLocalEulerAngles(const Vec3& degrees) {
    if (Accepts("SetLocalEulerAngles", degrees)) localEuler_ = degrees;
  }
  const Vec3& localScale() const { return localScale_; }
  void SetLocalScale(const Vec3& s) {
    if (Accepts("SetLocalScale", s)) localScale_ = s;
  }

  Vec3 position() const;
  void SetPosition(const Vec3& world);
  /// World Euler angles; for a root these are exactly the local ones.
  Vec3 eulerAngles() const;
  void SetEulerAngles(const Vec3& degrees);
  Quat rotation() const;
  Vec3 lossyScale() const;

  /// The world x axis of this transform: where a right-facing thing points.
  Vec3 right() const;
  Vec3 up() const;

  Mat4 localMatrix() const;
  Mat4 worldMatrix() const;
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;

  void Translate(const Vec3& delta) { SetPosition(position() + delta); }

 private:
  static bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
  bool Accepts(const char* call, const Vec3& v) const { return Finite(v) || Refuse(call, v); }
  /// Logs the refusal; false.
  bool Refuse(const char* call, const Vec3& v, const char* why = "not finite") const;
  /// The local angles as a rotation, worked out again only when they change: turned things
  /// are asked for their matrix several times a frame.
  const Quat& LocalRotation() const;

  Entity& owner_;
  Vec3 localPosition_{0, 0, 0};
  Vec3 localEuler_{0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  mutable Vec3 rotationEuler_{0, 0, 0};  // the angles rotation_ was worked out from
  mutable Quat rotation_{1, 0, 0, 0};
};

}  // namespace engine
