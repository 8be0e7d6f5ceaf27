#pragma once
#include "engine/core/Component.h"

/// Lets the parts of one composite object (a cart and its wheels) pass through each other.
class IgnoreCollisions : public engine::Component {
  RIFFRUN_COMPONENT(IgnoreCollisions)
 public:
  void OnStart() override;
};
