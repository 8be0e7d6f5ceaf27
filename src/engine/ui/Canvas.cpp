/*
 * Registers the canvas components, lists each canvas in its world and computes the scale from
 * canvas units to screen pixels.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/Button.h"

namespace engine {

RIFFRUN_REGISTER_COMPONENT(Canvas);
RIFFRUN_REGISTER_COMPONENT(CanvasGroup);

void Canvas::JoinLists() { world().Live<Canvas>().Add(*this, live_); }

float Canvas::ScaleFor(Vec2 screen) const {
  // The logarithms need positive ratios, so an unset reference or a screen without area scales by
  // 1.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  // Blending in log space makes a screen twice as wide and half as tall come out at 1.
  const float byWidth = std::log2(screen.x / referenceResolution.x);
  const float byHeight = std::log2(screen.y / referenceResolution.y);
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // For a 1280x720 reference on a 2560x720 screen, the logs are 1 and 0: a match of 0.5 gives
  // about 1.41, a match of 1 gives 1.
  return std::exp2(byWidth + (byHeight - byWidth) * match);
}

void Canvas::Fields(FieldVisitor& v) {
  v("referenceResolution", referenceResolution);
  v("matchWidthOrHeight", matchWidthOrHeight);
  v("sortingOrder", sortingOrder);
  v("overrideSorting", overrideSorting);
  v("firstSelected", firstSelected);
  v("cancelButton", cancelButton);
}

void CanvasGroup::Fields(FieldVisitor& v) {
  v("alpha", alpha);
  v("interactable", interactable);
  v("blocksRaycasts", blocksRaycasts);
}

}  // namespace engine
