/*
 * Turns anchors, pivot, offset and size delta into a rect within the parent.
 */
#include "engine/ui/RectTransform.h"

namespace engine {

RIFFRUN_REGISTER_COMPONENT(RectTransform);

Rect RectTransform::Layout(const Rect& parent) const {
  const Vec2 parentSize = parent.size();
  const Vec2 anchorLow = parent.min + parentSize * anchorMin;
  const Vec2 anchorHigh = parent.min + parentSize * anchorMax;
  // Across an 800 wide parent, anchors 0 and 1 with delta -40 give 760; a pivot of 0.5 lands on
  // 400, so x runs from 20 to 780.
  const Vec2 size = anchorHigh - anchorLow + sizeDelta;
  const Vec2 pivotAt = anchorLow + (anchorHigh - anchorLow) * pivot + anchoredPosition;
  const Vec2 min = pivotAt - size * pivot;
  return {min, min + size};
}

void RectTransform::Fields(FieldVisitor& v) {
  v("anchorMin", anchorMin);
  v("anchorMax", anchorMax);
  v("pivot", pivot);
  v("anchoredPosition", anchoredPosition);
  v("sizeDelta", sizeDelta);
}

}  // namespace engine
