/*
 * Turns a button's pointer flags and interactability into a look, and a click into its event.
 * ApplyTint takes a single state from StateFor and sets both tint and sprite from it; the pointer
 * flags are only read here.
 */
#include "engine/ui/Button.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

RIFFRUN_REGISTER_COMPONENT(Button);
RIFFRUN_METHOD(Button, Click);

void Button::Click() {
  if (!isActiveAndEnabled() || !interactable) return;
  onClick.Invoke();
}

std::string Button::label() const {
  const Text* text = entity().GetComponentInChildren<Text>();
  return text ? text->text : std::string();
}

Button::State Button::StateFor(bool groupsAllow) const {
  // Disabled is tested first, so a button locked while held down does not keep its pressed look.
  if (!interactable || !groupsAllow) return State::Disabled;
  // A press whose pointer has slid off the button shows as normal until the pointer returns.
  if (pressed_ && hovered_) return State::Pressed;
  // The keyboard's focus shows as a ring of its own: two buttons never look alike for hover and focus.
  if (hovered_) return State::Highlighted;
  return State::Normal;
}

void Button::ApplyTint(bool groupsAllow) {
  Graphic* target = targetGraphic ? targetGraphic.get() : GetComponent<Image>();
  if (!target) return;
  const State state = StateFor(groupsAllow);
  const Asset<Sprite>* sprite = nullptr;
  switch (state) {
    case State::Normal:
      target->SetTint(normalColor);
      break;
    case State::Highlighted:
      target->SetTint(highlightedColor);
      sprite = &highlightedSprite;
      break;
    case State::Pressed:
      target->SetTint(pressedColor);
      sprite = &pressedSprite;
      break;
    case State::Disabled:
      target->SetTint(disabledColor);
      sprite = &disabledSprite;
      break;
  }
  // Normal passes null, which takes away the sprite of the state before it; a target that is not
  // an Image gets the tint alone.
  if (auto* image = dynamic_cast<Image*>(target)) image->SetStateSprite(sprite ? sprite->shared() : nullptr);
}

void Button::Fields(FieldVisitor& v) {
  v("interactable", interactable);
  v("onClick", onClick);
  v("targetGraphic", targetGraphic);
  v("normalColor", normalColor);
  v("highlightedColor", highlightedColor);
  v("pressedColor", pressedColor);
  v("disabledColor", disabledColor);
  v("highlightedSprite", highlightedSprite);
  v("pressedSprite", pressedSprite);
  v("disabledSprite", disabledSprite);
}

}  // namespace engine
