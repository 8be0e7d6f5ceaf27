#pragma once
#include "enemies/ActivatePlatformsState.h"

namespace DraculaBoss {

/// The vampire lord sets the arena's platforms moving under the Guy's feet.
class MovePlatformsState final : public ::ActivatePlatformsState {
  RIFFRUN_COMPONENT(MovePlatformsState)
};

}  // namespace DraculaBoss
