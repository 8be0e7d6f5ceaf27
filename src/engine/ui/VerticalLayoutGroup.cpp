/*
 * Places one child per call, the caller carrying `top` from each to the next.
 */
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {

RIFFRUN_REGISTER_COMPONENT(VerticalLayoutGroup);

Rect VerticalLayoutGroup::Place(const Rect& alone, float& top) const {
  const float height = alone.size().y;
  const Rect placed{{alone.min.x, top - height}, {alone.max.x, top}};
  // With top 100, height 30 and spacing 5, the child spans 70 to 100 and the next starts at 65.
  top -= height + spacing;
  return placed;
}

void VerticalLayoutGroup::Fields(FieldVisitor& v) {
  v("spacing", spacing);
  v("paddingTop", paddingTop);
}

}  // namespace engine
