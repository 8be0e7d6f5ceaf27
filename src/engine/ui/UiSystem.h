#pragma once
#include <cstdint>
#include <functional>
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
/// the pointer, the keyboard and the gamepad to their buttons.
///
/// Pointer: the input module reports it in screen pixels through PointerMove / PointerEvent; a
/// click is a press and a release on the same button.
///
/// Keyboard and gamepad: one button has the focus. The arrows or the stick ("Horizontal",
/// "Vertical") move it to the nearest button that way, holding them repeats; "Submit" or "Jump"
/// presses it; "Cancel" runs the focused canvas's cancel (Canvas::cancelButton / onCancel) or
/// closes an open dropdown. Only buttons the pointer could press take the focus: a dialog's dim
/// panel over a menu keeps the focus in the dialog. When the focused button goes away the focus
/// moves to the topmost canvas, where it was last in that canvas or to its first button.
class UiSystem final : public System {
 public:
  /// Seconds a held direction waits before it repeats, and between repeats (unscaled time).
  static constexpr double kRepeatDelay = 0.4;
  static constexpr double kRepeatInterval = 0.12;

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

  /// Reads the navigation input of this frame (after the input system's own BeginFrame).
  void BeginFrame() override;
  /// The button the keyboard acts on, after bringing the focus up to date.
  Button* focused();
  /// Gives `button` the focus when it can take it; false otherwise.
  bool SetFocus(Button* button);
  /// Moves the focus one step towards `direction` (y up); false when nothing lies that way.
  bool Navigate(Vec2 direction);
  /// Presses the focused button; false when there is none.
  bool Submit();
  /// Closes an open dropdown, or runs the focused canvas's cancel; false when nothing answered.
  bool Cancel();
  /// Whether a Cancel was answered in this frame, so that the press is not taken for something
  /// else as well (a pause under the list it closed).
  bool CancelAnsweredThisFrame() const;

  /// While it answers true (a full-screen advertisement is up), the UI takes no input at all.
  std::function<bool()> inputBlocked;
  /// The same while set: a screen that waits for any key keeps the keys for itself.
  bool inputHeld = false;

 private:
  struct Node {
    Entity* entity;
    Rect rect;  // canvas units, y up
    float scale;
    float alpha;
    bool blocksRaycasts;
    Button* button;           // this element's button or its nearest ancestor's
    bool buttonInteractable;  // that button and every group above it allow presses
    bool groupsInteractable;  // the groups above this element allow presses
    Canvas* canvas;           // the canvas it is drawn with: a root or one that sorts itself
  };
  /// A canvas drawn by its own order: a root canvas, or a nested one that overrides sorting.
  struct Layer {
    int order;
    Entity* entity;
    Rect parent;
    Node inherited;
    bool isRoot;
  };
  struct Focusable {
    Button* button;
    Canvas* canvas;
    Vec2 centre;  // screen pixels, y up
  };
  std::vector<Node> Layout() const;
  /// Lays out `e` and its subtree in `parent`, or at `placed` when a column above chose its rect.
  void Visit(Entity& e, const Rect& parent, const Rect* placed, Node inherited, bool isRoot, bool startsLayer,
             std::vector<Node>& out, std::vector<Layer>& deferred) const;
  const Node* TopNodeAt(const std::vector<Node>& nodes, Vec2 screenPixels) const;
  std::vector<Focusable> FocusableButtons() const;
  /// Keeps the focus on a focusable button, choosing one when it has none; returns its entry.
  const Focusable* Refocus(const std::vector<Focusable>& focusable);
  void Focus(const Focusable* target);
  void Draw(SpriteBatch& batch);
  void SetHovered(Button* button);
  void CloseDropdownsNotOwning(const Button* hit);
  bool AnswerCancel();
  bool Blocked() const { return inputHeld || (inputBlocked && inputBlocked()); }

  World& world_;
  RenderSystem& render_;
  Ref<Button> hovered_;
  Ref<Button> pressed_;
  Ref<Button> focused_;
  Vec2 heldDirection_{0, 0};
  double nextRepeat_ = 0;
  std::optional<std::uint64_t> cancelAnsweredFrame_;
};

}  // namespace engine
