/*
 * Registers the skeleton's patrol, which inherits all its walking from WalkRightLeftState.
 */
#include "enemies/SkeletonWalkState.h"

namespace Skeleton {
RIFFRUN_REGISTER_COMPONENT(SkeletonWalkState);
}
