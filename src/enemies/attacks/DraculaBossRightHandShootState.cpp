/*
 * Registers the right-hand volley, which adds nothing to BulletRainState.
 */
#include "enemies/attacks/DraculaBossRightHandShootState.h"

namespace DraculaBoss {
RIFFRUN_REGISTER_COMPONENT(RightHandShootState);
}
