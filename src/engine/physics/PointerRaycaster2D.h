#pragma once
#include "engine/core/Component.h"

namespace engine {

class Entity;

/// Hands the pointer to world objects: a press that no UI button takes goes, as OnPointerDown, to
/// the body (or, without one, the collider) under the pointer as the main camera sees it; the
/// release goes as OnPointerUp to that same entity wherever the pointer has gone, so something
/// dragged away from under the pointer still hears it. One per scene that needs it.
class PointerRaycaster2D final : public Component {
  RIFFRUN_COMPONENT(PointerRaycaster2D)
 public:
  /// Layers whose colliders can be pressed.
  LayerMask eventMask{~(1 << 2)};

  /// The entity a press at `screenPixels` reaches, or nullptr (none there, no main camera, or a
  /// UI button in the way).
  Entity* Target(Vec2 screenPixels) const;
  /// What OnUpdate does with the frame's pointer; public so a caller can feed its own.
  void Press(Vec2 screenPixels);
  void Release();
  /// The entity that took the current press, or nullptr.
  Entity* pressed() const { return pressed_.get(); }

  void OnUpdate() override;
  void OnDisable() override { pressed_.reset(); }
  void Fields(FieldVisitor& v) override;

 private:
  Ref<Entity> pressed_;
};

}  // namespace engine
