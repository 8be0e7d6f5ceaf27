/*
 * Registers the vampire lord's controller; its attack choice is inline in the header.
 */
#include "enemies/bosses/DraculaController.h"

namespace DraculaBoss {
RIFFRUN_REGISTER_COMPONENT(DraculaController);
}
