/*
 * Registers the skeleton's controller; its behaviour is inline in the header.
 */
#include "enemies/SkeletonController.h"

namespace Skeleton {
RIFFRUN_REGISTER_COMPONENT(SkeletonController);
}
