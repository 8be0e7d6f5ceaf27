#pragma once
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {

/// Which pairs of the 32 physics layers collide. Symmetric; every pair collides by default.
///
/// In physics.json, "collisions" maps a layer name to the layers it may touch:
///   "collisions": {"Splat": ["Ground", "Platform"], "UI": []}
/// A layer without an entry may touch every layer, and a pair collides only when both of its
/// layers allow it. The same matrix decides trigger contacts; queries use layer masks instead.
class CollisionMatrix {
 public:
  CollisionMatrix();

  bool Collides(int a, int b) const;
  void Set(int a, int b, bool collide);
  bool operator==(const CollisionMatrix&) const = default;

  /// Reads "collisions" of a physics settings document, resolving names through its "layers"
  /// object. Every problem is logged naming `file` and the field; sound entries still apply.
  static CollisionMatrix FromJson(const nlohmann::json& settings, const std::string& file);

 private:
  std::uint32_t rows_[32];
};

}  // namespace engine
