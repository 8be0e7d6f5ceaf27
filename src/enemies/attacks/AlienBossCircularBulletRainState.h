#pragma once
#include "enemies/BulletRainState.h"

namespace AlienBoss {

/// The alien boss's ring of bullets. Scene files name it qualified: the vampire lord has a state
/// of the same name.
class CircularBulletRainState final : public ::BulletRainState {
  RIFFRUN_COMPONENT(AlienBoss::CircularBulletRainState)
};

}  // namespace AlienBoss
