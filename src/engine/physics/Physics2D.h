#pragma once
// Queries of the current world's physics. Every one takes a layer mask; by default all layers
// but "Ignore Raycast" (2). Raycasts never hit triggers; overlap queries find triggers unless
// `includeTriggers` is false. Queries see colliders as of the last step, plus colliders enabled
// since then.
#include <limits>
#include <optional>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/physics/RaycastHit2D.h"

namespace engine {

class Collider2D;
class Entity;

class Physics2D {
 public:
  static constexpr LayerMask kDefaultRaycastLayers{~(1 << 2)};
  static constexpr LayerMask kAllLayers{~0};

  static std::optional<RaycastHit2D> Raycast(
      Vec2 origin, Vec2 direction, float distance = std::numeric_limits<float>::infinity(),
      LayerMask mask = kDefaultRaycastLayers);

  static Entity* OverlapCircle(Vec2 center, float radius, LayerMask mask = kDefaultRaycastLayers,
                               bool includeTriggers = true);
  static std::vector<Entity*> OverlapCircleAll(Vec2 center, float radius,
                                               LayerMask mask = kDefaultRaycastLayers,
                                               bool includeTriggers = true);
  /// `size` is the full width and height; `angle` in degrees.
  static Entity* OverlapBox(Vec2 center, Vec2 size, float angle,
                            LayerMask mask = kDefaultRaycastLayers, bool includeTriggers = true);
  static std::vector<Entity*> OverlapBoxAll(Vec2 center, Vec2 size, float angle,
                                            LayerMask mask = kDefaultRaycastLayers,
                                            bool includeTriggers = true);
  /// The entity whose collider contains the point: what a pointer at that spot touches.
  static Entity* OverlapPoint(Vec2 point, LayerMask mask = kDefaultRaycastLayers,
                              bool includeTriggers = true);

  static void IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore = true);
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static Vec2 gravity();
  static void SetGravity(Vec2 gravity);
};

}  // namespace engine
