/*
 * Registers the fire wave; firing itself comes from OneShootState.
 */
#include "enemies/attacks/AlienBossLaunchFireWaveState.h"

namespace AlienBoss {
RIFFRUN_REGISTER_COMPONENT(LaunchFireWaveState);
}
