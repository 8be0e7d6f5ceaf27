/*
 * Registers the chaser volley, a type HeadBossController checks and executes.
 */
#include "enemies/attacks/HeadBossLaunchFireChaserState.h"

namespace HeadBoss {
RIFFRUN_REGISTER_COMPONENT(LaunchFireChaserState);
}
