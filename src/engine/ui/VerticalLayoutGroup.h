#pragma once
#include "engine/core/Component.h"
#include "engine/render/Rect.h"

namespace engine {

/// Stacks the active children of its element top-down in a column, `spacing` apart and starting
/// `paddingTop` below its top edge, so a hidden child leaves no gap. Each child keeps its own
/// height and its own horizontal layout; its vertical anchors and position are not used.
class VerticalLayoutGroup : public Component {
  RIFFRUN_COMPONENT(VerticalLayoutGroup)
 public:
  float spacing = 0;
  float paddingTop = 0;

  /// The top edge of the first child inside `own`, this element's rect.
  float FirstTop(const Rect& own) const { return own.max.y - paddingTop; }
  /// `alone` (the rect the child would take by itself) moved down so its top is at `top`; `top`
  /// then moves on below it.
  Rect Place(const Rect& alone, float& top) const;

  void Fields(FieldVisitor& v) override;
};

}  // namespace engine
