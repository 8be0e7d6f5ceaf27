/*
 * Drives one material value, the flash amount, from sequences. The one-shot flash raises it and
 * resets it after a wait, while both blinks rewrite it from BlinkValue as long as
 * `playBlinkEffect` holds. That flag is also how a running blink is told to stop.
 */
#include "level/DamageFeedbackEffect.h"

#include "engine/core/Methods.h"
#include "engine/render/Renderer.h"
#include "level/BlinkValue.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(DamageFeedbackEffect);

void DamageFeedbackEffect::Require(Requirements& r) const { r.Need<Renderer>("Renderer"); }
RIFFRUN_METHOD(DamageFeedbackEffect, PlayDamageEffect);
RIFFRUN_METHOD(DamageFeedbackEffect, StopBlinkDamageEffect);

void DamageFeedbackEffect::OnCreate() { renderer = GetComponent<Renderer>(); }

void DamageFeedbackEffect::SetFlash(float amount) {
  if (Renderer* r = renderer.get()) r->material().SetFloat("_FlashAmount", amount);
}

void DamageFeedbackEffect::PlayDamageEffect() { StartSequence(_PlayDamageEffect()); }

void DamageFeedbackEffect::PlayBlinkDamageEffect() {
  playBlinkEffect = true;
  // This may cut off a one-shot flash before it resets the amount; the blink overwrites the value
  // anyway.
  StopAllSequences();
  StartSequence(_PlayBlinkDamageEffect());
}

void DamageFeedbackEffect::PlayBlinkDamageEffect(float time) {
  if (playBlinkEffect) return;
  playBlinkEffect = true;
  StartSequence(_PlayBlinkDamageEffect(time));
}

void DamageFeedbackEffect::StopBlinkDamageEffect() {
  // The blink loops test this flag when they next resume, so they end by themselves.
  playBlinkEffect = false;
  SetFlash(0);
}

Sequence DamageFeedbackEffect::_PlayDamageEffect() {
  SetFlash(1);
  co_await Wait(0.3);
  SetFlash(0);
}

Sequence DamageFeedbackEffect::_PlayBlinkDamageEffect() {
  while (playBlinkEffect) {
    SetFlash(BlinkValue(blinkSpeed));
    co_await NextFrame();
  }
}

Sequence DamageFeedbackEffect::_PlayBlinkDamageEffect(float time) {
  float elapsed = 0;
  for (;;) {
    if (!playBlinkEffect) {
      StopBlinkDamageEffect();
      co_return;
    }
    SetFlash(BlinkValue(blinkSpeed));
    elapsed += world().clock().deltaTime;
    // Clearing the flag leaves the reset to the next pass: with time 0.2 and frames of 0.06, the
    // fourth pass reaches 0.24 and the fifth sets the flash to 0.
    if (elapsed > time) playBlinkEffect = false;
    co_await Wait(world().clock().deltaTime);
  }
}

void DamageFeedbackEffect::Fields(FieldVisitor& v) {
  v("blinkSpeed", blinkSpeed);
  v("renderer", renderer);
  v("playBlinkEffect", playBlinkEffect);
}
