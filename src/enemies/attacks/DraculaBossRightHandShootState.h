#pragma once
#include "enemies/BulletRainState.h"

namespace DraculaBoss {

/// The vampire lord's right-hand volley.
class RightHandShootState final : public ::BulletRainState {
  RIFFRUN_COMPONENT(RightHandShootState)
};

}  // namespace DraculaBoss
