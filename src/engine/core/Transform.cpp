/*
 * Builds matrices and world values from an entity's local position, angles and scale, and converts
 * world values back to local ones. World values are not stored: each read climbs the parent chain
 * to the root, so a moved parent carries its children without any notification. World setters
 * convert through the parent as it stands at the call, so set the parent first.
 */
#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cstdio>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"

namespace engine {

bool Transform::Refuse(const char* call, const Vec3& v, const char* why) const {
  char values[96];
  std::snprintf(values, sizeof values, "%g, %g, %g", static_cast<double>(v.x), static_cast<double>(v.y),
                static_cast<double>(v.z));
  Log::Error("entity '" + owner_.Path() + "': Transform." + call + "(" + values + ") refused: " + why);
  return false;
}

const Quat& Transform::LocalRotation() const {
  // Both start at zero and rotation_ at identity, so an unrotated transform computes nothing.
  if (localEuler_ != rotationEuler_) {
    rotation_ = EulerToQuat(localEuler_);
    rotationEuler_ = localEuler_;
  }
  return rotation_;
}

Mat4 Transform::localMatrix() const {
  // Points are scaled first, then rotated, then moved: with scale 2, a quarter turn from x to y
  // and position (5, 0, 0), (1, 0, 0) ends at (5, 2, 0).
  Mat4 m = glm::translate(Mat4(1.0f), localPosition_);
  // Most entities of a 2D game are never rotated: skip the quaternion for them.
  if (localEuler_ != Vec3(0, 0, 0)) m *= glm::mat4_cast(LocalRotation());
  return glm::scale(m, localScale_);
}

Mat4 Transform::worldMatrix() const {
  const Mat4 local = localMatrix();
  const Entity* parent = owner_.parent();
  return parent ? parent->transform().worldMatrix() * local : local;
}

Vec3 Transform::position() const {
  const Entity* parent = owner_.parent();
  if (!parent) return localPosition_;
  return Vec3(parent->transform().worldMatrix() * Vec4(localPosition_, 1.0f));
}

void Transform::SetPosition(const Vec3& world) {
  if (!Accepts("SetPosition", world)) return;
  const Entity* parent = owner_.parent();
  if (!parent) {
    localPosition_ = world;
    return;
  }
  // Under a parent scaled to nothing on an axis no local position gives `world`.
  const Vec3 local(glm::inverse(parent->transform().worldMatrix()) * Vec4(world, 1.0f));
  // Inverting a singular matrix divides by a zero determinant; the non-finite result is caught
  // here and the old position stays.
  if (Finite(local)) {
    localPosition_ = local;
  } else {
    Refuse("SetPosition", world, "its parent is scaled to nothing on an axis");
  }
}

Quat Transform::rotation() const {
  const Quat& local = LocalRotation();
  const Entity* parent = owner_.parent();
  return parent ? parent->transform().rotation() * local : local;
}

namespace {
// Under unrotated ancestors local and world angles are the same numbers; keeping them exact there
// keeps facing (y = 0 or 180) an exact test for parented entities too.
bool AncestorsUnrotated(const Entity& e) {
  // Starts at the parent, so the entity's own angles don't count and a root gives true. The test
  // is exact: 360 counts as rotated.
  for (const Entity* p = e.parent(); p; p = p->parent()) {
    if (p->transform().localEulerAngles() != Vec3(0, 0, 0)) return false;
  }
  return true;
}
}  // namespace

Vec3 Transform::eulerAngles() const {
  if (AncestorsUnrotated(owner_)) return localEuler_;
  return QuatToEuler(rotation());
}

void Transform::SetEulerAngles(const Vec3& degrees) {
  if (!Accepts("SetEulerAngles", degrees)) return;
  // A root always leaves through this branch, which is why the parent below is never null.
  if (AncestorsUnrotated(owner_)) {
    localEuler_ = degrees;
    return;
  }
  localEuler_ = QuatToEuler(glm::inverse(owner_.parent()->transform().rotation()) *
                            EulerToQuat(degrees));
}

Vec3 Transform::lossyScale() const {
  const Entity* parent = owner_.parent();
  // Multiplied per axis without regard to rotation, so under turned or skewed axes it only
  // approximates the matrix's scale.
  return parent ? parent->transform().lossyScale() * localScale_ : localScale_;
}

Vec3 Transform::right() const { return rotation() * Vec3(1, 0, 0); }
Vec3 Transform::up() const { return rotation() * Vec3(0, 1, 0); }

Vec3 Transform::TransformPoint(const Vec3& local) const {
  return Vec3(worldMatrix() * Vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  return Vec3(glm::inverse(worldMatrix()) * Vec4(world, 1.0f));
}

}  // namespace engine
