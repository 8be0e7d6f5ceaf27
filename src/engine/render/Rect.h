#pragma once
#include <algorithm>

#include "engine/core/Math.h"

namespace engine {

/// An axis-aligned rectangle by its corners. World rects have y up; the UI uses canvas units
/// with y up as well, so one type serves both.
struct Rect {
  Vec2 min{0, 0};
  Vec2 max{0, 0};

  static Rect FromPositionSize(Vec2 position, Vec2 size) { return {position, position + size}; }
  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  bool Overlaps(const Rect& o) const {
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
  }
  /// Grows to hold `p`.
  void Encapsulate(Vec2 p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  bool operator==(const Rect&) const = default;
};

}  // namespace engine
