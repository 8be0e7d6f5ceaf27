#pragma once
#include "engine/core/Component.h"

/// Bobs an entity up and down about its parent's origin, from the moment it is made: the bobbing
/// things of a level are in step with each other, and a level plays the same whenever it is
/// loaded.
class WaveMovement : public engine::Component {
  RIFFRUN_COMPONENT(WaveMovement)
 public:
  /// Radians per second.
  float speed = 1;
  /// World units.
  float amplitude = 1;

  void OnCreate() override;
  void OnUpdate() override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  double startTime_ = 0;
};
