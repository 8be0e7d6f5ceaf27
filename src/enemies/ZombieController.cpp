/*
 * Registers the zombie's controller, whose own hooks are empty.
 */
#include "enemies/ZombieController.h"

RIFFRUN_REGISTER_COMPONENT(ZombieController);
