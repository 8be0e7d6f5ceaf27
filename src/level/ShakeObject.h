#pragma once
#include "engine/core/Component.h"

/// Makes an entity tremble sideways about its parent's origin, in step with the game clock.
class ShakeObject : public engine::Component {
  RIFFRUN_COMPONENT(ShakeObject)
 public:
  void OnUpdate() override;
};
