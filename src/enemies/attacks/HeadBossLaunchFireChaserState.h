#pragma once
#include "enemies/BulletRainState.h"

namespace HeadBoss {

/// The head boss's volley of chasing fire.
class LaunchFireChaserState final : public ::BulletRainState {
  RIFFRUN_COMPONENT(LaunchFireChaserState)
};

}  // namespace HeadBoss
