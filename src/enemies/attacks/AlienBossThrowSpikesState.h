#pragma once
#include "enemies/ThrowObjectsState.h"

namespace AlienBoss {

/// The alien boss's volley of spikes.
class ThrowSpikesState final : public ::ThrowObjectsState {
  RIFFRUN_COMPONENT(ThrowSpikesState)
};

}  // namespace AlienBoss
