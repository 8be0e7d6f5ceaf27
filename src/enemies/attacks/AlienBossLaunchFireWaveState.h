#pragma once
#include "enemies/OneShootState.h"

namespace AlienBoss {

/// The alien boss's single wave of fire.
class LaunchFireWaveState final : public ::OneShootState {
  RIFFRUN_COMPONENT(LaunchFireWaveState)
};

}  // namespace AlienBoss
