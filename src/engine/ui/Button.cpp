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

void Button::ApplyTint(bool groupsAllow) {
  Graphic* target = targetGraphic ? targetGraphic.get() : GetComponent<Image>();
  if (!target) return;
  Color tint = normalColor;
  if (!interactable || !groupsAllow) tint = disabledColor;
  else if (pressed_ && hovered_) tint = pressedColor;
  else if (hovered_) tint = highlightedColor;
  target->SetTint(tint);
}

void Button::Fields(FieldVisitor& v) {
  v("interactable", interactable);
  v("onClick", onClick);
  v("targetGraphic", targetGraphic);
  v("normalColor", normalColor);
  v("highlightedColor", highlightedColor);
  v("pressedColor", pressedColor);
  v("disabledColor", disabledColor);
}

}  // namespace engine
