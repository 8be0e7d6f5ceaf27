/*
 * Registers the bat's chase state; its movement is inherited from FollowPlayerFlyingState.
 */
#include "enemies/FlyToPlayerState.h"

namespace Bat {
RIFFRUN_REGISTER_COMPONENT(FlyToPlayerState);
}
