/*
 * Registers the fire rain, a ThrowObjectsState under its own type.
 */
#include "enemies/attacks/HeadBossFireRainState.h"

namespace HeadBoss {
RIFFRUN_REGISTER_COMPONENT(FireRainState);
}
