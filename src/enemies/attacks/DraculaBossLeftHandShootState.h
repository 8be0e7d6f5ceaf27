#pragma once
#include "enemies/BulletRainState.h"

namespace DraculaBoss {

/// The vampire lord's left-hand volley.
class LeftHandShootState final : public ::BulletRainState {
  RIFFRUN_COMPONENT(LeftHandShootState)
};

}  // namespace DraculaBoss
