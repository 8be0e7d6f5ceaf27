#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace engine {
class Collider2D;
}

/// A spawnable sandbox object: its name in the list, the colliders it passes through, a random
/// look, and the grab and release of the pointer.
class PhysicsObject : public engine::Component {
  RIFFRUN_COMPONENT(PhysicsObject)
 public:
  std::string ObjectName;
  /// Colliders this object's collider does not collide with.
  std::vector<engine::Ref<engine::Collider2D>> ignoreColliders;
  bool useSpriteVariation = false;
  std::vector<engine::Asset<engine::Sprite>> variations;
  bool isBeingDragged = false;

  void OnStart() override;
  void OnPointerDown() override;
  void OnPointerUp() override;
  void Fields(engine::FieldVisitor& v) override;
};
