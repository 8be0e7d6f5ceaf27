#pragma once
#include "enemies/BulletRainState.h"

namespace HeadBoss {

/// The head boss's turning spiral of bullets.
class LaunchSpiralBulletsState final : public ::BulletRainState {
  RIFFRUN_COMPONENT(LaunchSpiralBulletsState)
};

}  // namespace HeadBoss
