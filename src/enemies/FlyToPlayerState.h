#pragma once
#include "enemies/FollowPlayerFlyingState.h"

namespace Bat {

/// The bat's chase: a class of its own so its controller can tell it apart.
class FlyToPlayerState final : public FollowPlayerFlyingState {
  RIFFRUN_COMPONENT(FlyToPlayerState)
};

}  // namespace Bat
