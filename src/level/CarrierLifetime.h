#pragma once
#include "engine/core/Component.h"
#include "engine/core/SceneFile.h"

/// Removes a rideable entity (a launcher's missile) after a while, with an optional effect where
/// it ends. Whoever rides it is set down first: a child goes with its parent, and a Guy removed
/// that way would neither die nor come back.
class CarrierLifetime : public engine::Component {
  RIFFRUN_COMPONENT(CarrierLifetime)
 public:
  /// Seconds from creation.
  float lifetime = 4;
  /// Created where the carrier ends, and removed after `effectDuration`.
  engine::Asset<engine::Template> endEffect;
  float effectDuration = 0.5f;

  void OnCreate() override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Sequence Expire();
};
