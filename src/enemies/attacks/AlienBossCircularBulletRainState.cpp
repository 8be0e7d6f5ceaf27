/*
 * Registers the ring attack inside AlienBoss, apart from DraculaBoss's namesake.
 */
#include "enemies/attacks/AlienBossCircularBulletRainState.h"

namespace AlienBoss {
RIFFRUN_REGISTER_COMPONENT(CircularBulletRainState);
}
