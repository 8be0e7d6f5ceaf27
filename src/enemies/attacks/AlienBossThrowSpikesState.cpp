/*
 * Registers the spike volley, which throws through the inherited ThrowObjectsState.
 */
#include "enemies/attacks/AlienBossThrowSpikesState.h"

namespace AlienBoss {
RIFFRUN_REGISTER_COMPONENT(ThrowSpikesState);
}
