#pragma once
#include "engine/core/Component.h"
#include "engine/core/SceneFile.h"

/// Removes a rideable entity (a launcher's missile) after a while, or as soon as its nose runs
/// into a collider of `burstOn`, with an optional effect where it ends. Whoever rides it is set
/// down first: a child goes with its parent, and a Guy removed that way would neither die nor come
/// back.
class CarrierLifetime : public engine::Component {
  RIFFRUN_COMPONENT(CarrierLifetime)
 public:
  /// Seconds from creation.
  float lifetime = 4;
  /// What it bursts against rather than flying on through (the ground); none by default.
  engine::LayerMask burstOn;
  /// Created where the carrier ends, and removed after `effectDuration`.
  engine::Asset<engine::Template> endEffect;
  float effectDuration = 0.5f;

  void OnCreate() override;
  void OnLateUpdate() override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Sequence Expire();
  void End();
  /// The middle of the +x end of its box, where a missile points: the part that meets a wall first.
  engine::Vec2 Nose() const;
  bool ended_ = false;
};
