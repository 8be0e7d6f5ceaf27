/*
 * Registers the left-hand volley as a type separate from the right-hand one.
 */
#include "enemies/attacks/DraculaBossLeftHandShootState.h"

namespace DraculaBoss {
RIFFRUN_REGISTER_COMPONENT(LeftHandShootState);
}
