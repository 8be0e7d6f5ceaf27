#pragma once
#include "engine/core/Math.h"

/// `v` scaled to unit length; the zero vector stays zero rather than turning into NaNs.
inline engine::Vec2 Normalised(engine::Vec2 v) {
  const float length = glm::length(v);
  return length > 0 ? v / length : engine::Vec2(0, 0);
}

/// +1 for zero and positive values, -1 for negative ones.
inline float Sign(float value) { return value >= 0 ? 1.0f : -1.0f; }
