#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Methods.h"

namespace engine {

class Graphic;

/// A clickable UI element. Its target graphic (the Image on its entity unless set) is tinted by
/// state: normal, highlighted under the pointer, pressed, or disabled when it or a canvas group
/// above it is not interactable.
class Button : public Component {
  RIFFRUN_COMPONENT(Button)
 public:
  bool interactable = true;
  Event onClick;
  Ref<Graphic> targetGraphic;
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  /// Presses it as a click would: runs onClick when it is active and interactable.
  void Click();
  /// The text of the first Text in it or below it; empty when there is none.
  std::string label() const;
  bool highlighted() const { return hovered_; }
  bool pressed() const { return pressed_; }

  /// Tints the target graphic for the current state; `groupsAllow` is false under a canvas
  /// group that is not interactable.
  void ApplyTint(bool groupsAllow);

  void Fields(FieldVisitor& v) override;

 private:
  friend class UiSystem;
  bool hovered_ = false;
  bool pressed_ = false;
};

}  // namespace engine
