#pragma once
#include "enemies/WalkRightLeftState.h"

namespace Skeleton {

/// The skeleton's patrol: a class of its own so its controller can tell it apart.
class SkeletonWalkState final : public WalkRightLeftState {
  RIFFRUN_COMPONENT(SkeletonWalkState)
};

}  // namespace Skeleton
