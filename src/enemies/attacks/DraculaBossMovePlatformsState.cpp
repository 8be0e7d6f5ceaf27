/*
 * Registers the platform attack; its behaviour is inherited from ActivatePlatformsState.
 */
#include "enemies/attacks/DraculaBossMovePlatformsState.h"

namespace DraculaBoss {
RIFFRUN_REGISTER_COMPONENT(MovePlatformsState);
}
