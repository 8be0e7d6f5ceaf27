#pragma once
#include "engine/core/Component.h"

/// Bobs an entity up and down about its parent's origin, in step with the game clock.
class WaveMovement : public engine::Component {
  RIFFRUN_COMPONENT(WaveMovement)
 public:
  /// Radians per second.
  float speed = 1;
  /// World units.
  float amplitude = 1;

  void OnUpdate() override;
  void Fields(engine::FieldVisitor& v) override;
};
