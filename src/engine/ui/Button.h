#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Methods.h"
#include "engine/render/Sprite.h"

namespace engine {

class Graphic;

/// A clickable UI element. Its target graphic (the Image on its entity unless set) shows its
/// state: normal, highlighted (a lighter look) under the pointer, pressed, or disabled when it or
/// a canvas group above it is not interactable. Each state tints the graphic; a state sprite, when
/// set and the target is an Image, also replaces the image's own (normal) sprite. The keyboard's
/// focus is not a state: the UI draws a ring around the focused button, whatever its state.
class Button : public Component {
  RIFFRUN_COMPONENT(Button)
 public:
  enum class State { Normal, Highlighted, Pressed, Disabled };

  bool interactable = true;
  Event onClick;
  Ref<Graphic> targetGraphic;
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  Asset<Sprite> highlightedSprite;
  Asset<Sprite> pressedSprite;
  Asset<Sprite> disabledSprite;

  /// Presses it as a click would: runs onClick when it is active and interactable.
  void Click();
  /// The text of the first Text in it or below it; empty when there is none.
  std::string label() const;
  bool highlighted() const { return hovered_; }
  bool pressed() const { return pressed_; }
  /// Keyboard and gamepad act on it.
  bool focused() const { return focused_; }

  /// The state shown; `groupsAllow` is false under a canvas group that is not interactable.
  State StateFor(bool groupsAllow) const;
  /// Shows the current state on the target graphic.
  void ApplyTint(bool groupsAllow);

  void Fields(FieldVisitor& v) override;

 private:
  friend class UiSystem;
  bool hovered_ = false;
  bool pressed_ = false;
  bool focused_ = false;
};

}  // namespace engine

RIFFRUN_ENUM(engine::Button::State, {{"Normal", 0}, {"Highlighted", 1}, {"Pressed", 2}, {"Disabled", 3}});
