#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Rect.h"

namespace engine {

class Button;
class Canvas;
class RenderSystem;
class SpriteBatch;

/// Lays out and draws the screen-space canvases (as the render system's screen pass) and routes
/// the pointer to their buttons. The input module reports the pointer in screen pixels through
/// PointerMove / PointerEvent; a click is a press and a release on the same button.
class UiSystem final : public System {
 public:
  /// Draws through `render`, which must live as long as this system (both belong to one world).
  UiSystem(World& world, RenderSystem& render);

  void PointerMove(Vec2 screenPixels);
  void PointerEvent(Vec2 screenPixels, bool down);

  /// The button a press at `screenPixels` reaches: the one owning the topmost raycast target
  /// there, when it can be pressed. A panel over a button shields it.
  Button* ButtonAt(Vec2 screenPixels) const;
  /// The first button, in drawing order, labelled `label` that is active, shown (canvas groups'
  /// alpha above 0) and interactable; nullptr when there is none.
  Button* FindButtonByLabel(const std::string& label) const;
  /// Where `entity` was laid out on the screen; nothing when it is not in an active canvas.
  std::optional<PixelRect> ScreenRect(const Entity& entity) const;

 private:
  struct Node {
    Entity* entity;
    Rect rect;  // canvas units, y up
    float scale;
    float alpha;
    bool blocksRaycasts;
    Button* button;          // this element's button or its nearest ancestor's
    bool buttonInteractable;  // that button and every group above it allow presses
    bool groupsInteractable;  // the groups above this element allow presses
  };
  std::vector<Node> Layout() const;
  void Visit(Entity& e, const Rect& parent, float scale, Node inherited, bool isRoot,
             std::vector<Node>& out) const;
  void Draw(SpriteBatch& batch);
  void SetHovered(Button* button);

  World& world_;
  RenderSystem& render_;
  Ref<Button> hovered_;
  Ref<Button> pressed_;
};

}  // namespace engine
