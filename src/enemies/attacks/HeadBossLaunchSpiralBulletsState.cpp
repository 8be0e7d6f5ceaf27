/*
 * Registers the spiral, which HeadBossController starts only after a chaser volley.
 */
#include "enemies/attacks/HeadBossLaunchSpiralBulletsState.h"

namespace HeadBoss {
RIFFRUN_REGISTER_COMPONENT(LaunchSpiralBulletsState);
}
