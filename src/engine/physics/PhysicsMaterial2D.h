#pragma once
#include <memory>
#include <string>

namespace engine {

/// Surface properties of colliders. Loaded from "physics/NAME.json" ({"friction", "bounciness"})
/// and shared within a world: every collider of the world naming the same file holds the same
/// instance, so changing it changes all of them — each one the next time its shapes are built
/// (it is enabled again) — and no collider of another world.
struct PhysicsMaterial2D {
  float friction = 0.4f;
  float bounciness = 0.0f;

  /// A new instance read from the file at the asset path; nullptr with `error` naming the file
  /// and the field when it cannot be read. Asset<PhysicsMaterial2D> keeps one per world.
  static std::shared_ptr<PhysicsMaterial2D> Load(const std::string& path, std::string& error);
};

}  // namespace engine
