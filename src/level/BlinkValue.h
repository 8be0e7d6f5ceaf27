#pragma once
#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

/// The brightness of a blink: a clipped cosine of the global game clock, so every entity
/// blinking at one speed is in phase. `blinkSpeed` is in radians per second.
inline float BlinkValue(float blinkSpeed) {
  const engine::World* world = engine::World::Current();
  const double t = world ? world->clock().time : 0.0;
  return static_cast<float>(std::max(0.0, std::cos(t * blinkSpeed)));
}
