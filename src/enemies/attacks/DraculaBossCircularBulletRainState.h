#pragma once
#include "enemies/BulletRainState.h"

namespace DraculaBoss {

/// The vampire lord's ring of bullets. Scene files name it qualified: the alien boss has a state
/// of the same name.
class CircularBulletRainState final : public ::BulletRainState {
  RIFFRUN_COMPONENT(DraculaBoss::CircularBulletRainState)
};

}  // namespace DraculaBoss
