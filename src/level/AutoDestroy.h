#pragma once
#include "engine/core/Component.h"

namespace engine {
class AudioClip;
}

/// Removes its entity `lifeDuration` seconds after creation, with an optional sound at the start:
/// for short-lived effects.
class AutoDestroy : public engine::Component {
  RIFFRUN_COMPONENT(AutoDestroy)
 public:
  /// Seconds of game time.
  float lifeDuration = 1;
  engine::Asset<engine::AudioClip> destroySfx;

  void OnCreate() override;
  void Fields(engine::FieldVisitor& v) override;
};
