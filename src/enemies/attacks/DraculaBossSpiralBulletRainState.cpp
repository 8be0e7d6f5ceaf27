/*
 * Registers the spiral attack; the class overrides nothing of BulletRainState.
 */
#include "enemies/attacks/DraculaBossSpiralBulletRainState.h"

namespace DraculaBoss {
RIFFRUN_REGISTER_COMPONENT(SpiralBulletRainState);
}
