/*
 * Registers the bat's controller, whose waking enters the enemy's default state.
 */
#include "enemies/BatController.h"

namespace Bat {
RIFFRUN_REGISTER_COMPONENT(BatController);
}
