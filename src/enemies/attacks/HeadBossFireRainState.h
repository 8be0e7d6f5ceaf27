#pragma once
#include "enemies/ThrowObjectsState.h"

namespace HeadBoss {

/// The head boss's rain of fireballs dropped from above the arena.
class FireRainState final : public ::ThrowObjectsState {
  RIFFRUN_COMPONENT(FireRainState)
};

}  // namespace HeadBoss
