#pragma once
#include "engine/core/Component.h"
#include "engine/render/Rect.h"

namespace engine {

/// Where a UI element sits inside its parent's rect, in canvas units with y up:
///   the anchors pick a sub-rect of the parent (normalised, (0, 0) its bottom-left), the
///   element's size is that sub-rect's size plus `sizeDelta`, and its pivot lands on the point
///   `pivot` of the way across the anchors plus `anchoredPosition`.
/// Equal anchors pin the element to one point of the parent with a fixed size; spread anchors
/// stretch it with the parent, `sizeDelta` then being how much bigger it is than the anchors.
class RectTransform : public Component {
  RIFFRUN_COMPONENT(RectTransform)
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  /// This element's rect inside `parent`.
  Rect Layout(const Rect& parent) const;

  void Fields(FieldVisitor& v) override;
};

}  // namespace engine
