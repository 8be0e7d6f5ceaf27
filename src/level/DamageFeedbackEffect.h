#pragma once
#include "engine/core/Component.h"

namespace engine {
class Renderer;
}

/// Flashes the entity's sprite white through the "_FlashAmount" of its own material instance:
/// a one-shot flash, a timed blink or an endless one.
class DamageFeedbackEffect : public engine::Component {
  RIFFRUN_COMPONENT(DamageFeedbackEffect)
 public:
  /// Radians per second of game time.
  float blinkSpeed = 10;
  engine::Ref<engine::Renderer> renderer;
  bool playBlinkEffect = false;

  void PlayDamageEffect();
  /// Endless: stops this component's other sequences first.
  void PlayBlinkDamageEffect();
  /// For `time` seconds; ignored while any blink runs.
  void PlayBlinkDamageEffect(float time);
  void StopBlinkDamageEffect();

  void OnCreate() override;
  void Fields(engine::FieldVisitor& v) override;
  void Require(engine::Requirements& r) const override;

 private:
  void SetFlash(float amount);
  engine::Sequence _PlayDamageEffect();
  engine::Sequence _PlayBlinkDamageEffect();
  engine::Sequence _PlayBlinkDamageEffect(float time);
};
