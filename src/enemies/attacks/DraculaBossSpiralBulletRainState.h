#pragma once
#include "enemies/BulletRainState.h"

namespace DraculaBoss {

/// The vampire lord's spiral of bullets.
class SpiralBulletRainState final : public ::BulletRainState {
  RIFFRUN_COMPONENT(SpiralBulletRainState)
};

}  // namespace DraculaBoss
