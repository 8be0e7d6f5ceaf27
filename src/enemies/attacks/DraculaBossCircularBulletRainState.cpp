/*
 * Registers the ring attack inside DraculaBoss, apart from AlienBoss's namesake.
 */
#include "enemies/attacks/DraculaBossCircularBulletRainState.h"

namespace DraculaBoss {
RIFFRUN_REGISTER_COMPONENT(CircularBulletRainState);
}
