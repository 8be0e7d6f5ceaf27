#pragma once
#include "engine/core/Component.h"

/// A fire left on the ground: it burns at full height for a while, then shrinks down step by
/// step and disappears.
class FireObject : public engine::Component {
  RIFFRUN_COMPONENT(FireObject)
 public:
  /// Seconds at full height.
  float aliveDuration = 1;
  /// Vertical scale removed at each shrinking step, one step per frame time.
  float speedSize = 0.1f;

  void OnCreate() override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Sequence StartDestruction();
};
