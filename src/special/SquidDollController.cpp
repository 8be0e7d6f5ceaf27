/*
 * Runs the doll's cycle as four timed sequences chained by request flags: OnUpdate starts the
 * sequence whose flag is up, and that sequence raises the next flag when its wait ends. Nothing
 * here raises the first flag, so one has to be set through the fields for the cycle to begin. The
 * phase and the static scan flag tell other components where she is.
 */
#include "special/SquidDollController.h"

#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "game/GameManager.h"
#include "presentation/AudioManager.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(SquidDollController);

bool SquidDollController::isDoingAScanning = false;

void SquidDollController::OnCreate() { isDoingAScanning = false; }

// A doll leaving mid-scan (a scene change) must not leave every sight believing the scan goes on.
void SquidDollController::OnDestroy() {
  // Only the doll whose own scan raised the shared flag lowers it, so removing an idle one does
  // not end another's scan.
  if (scanning_) isDoingAScanning = false;
}

void SquidDollController::OnUpdate() {
  // A phase under way when play stops still ends; the next one waits for play to resume.
  if (!GameManager::instance()->InGameState()) return;
  if (inGreenLight) {
    StartSequence(GreenLight());
    inGreenLight = false;
  }
  if (inScaning) {
    StartSequence(Scanning());
    inScaning = false;
  }
  if (inTurningHead) {
    StartSequence(TurningHead());
    inTurningHead = false;
  }
  if (inTurningHeadGreen) {
    StartSequence(TurningHeadToGreenLight());
    inTurningHeadGreen = false;
  }
}

void SquidDollController::Show(const Asset<Sprite>& picture) {
  if (SpriteRenderer* renderer = sprite.get()) renderer->sprite = picture;
}

Sequence SquidDollController::GreenLight() {
  // The phase changes when a sequence starts, so while play is stopped phase() still names the one
  // that has ended.
  phase_ = DollPhase::GreenLight;
  AudioManager::instance()->PlaySfx(greenLightClip);
  co_await Wait(timeGreenLight);
  inGreenLight = false;
  inTurningHead = true;
}

Sequence SquidDollController::TurningHead() {
  phase_ = DollPhase::TurningHead;
  AudioManager::instance()->PlaySfx(turnHeadClip);
  co_await Wait(timeTurningHead);
  // The red picture appears only when the turn is complete, while turning away swaps the green one
  // in at its start.
  Show(redLightSprite);
  inTurningHead = false;
  inScaning = true;
}

Sequence SquidDollController::Scanning() {
  phase_ = DollPhase::Scanning;
  isDoingAScanning = scanning_ = true;
  AudioManager::instance()->PlaySfx(entity(), scanningClip, true);
  co_await Wait(timeScanning);
  inScaning = false;
  inTurningHeadGreen = true;
  // Stops the sound by the same entity and clip it was started with.
  AudioManager::instance()->StopSfx(entity(), scanningClip);
  isDoingAScanning = scanning_ = false;
}

Sequence SquidDollController::TurningHeadToGreenLight() {
  phase_ = DollPhase::TurningAway;
  AudioManager::instance()->PlaySfx(turnHeadClip);
  Show(greenLightSprite);
  co_await Wait(timeTurningHeadGreen);
  // Closes the circle: the next frame in play starts GreenLight again.
  inGreenLight = true;
  inTurningHeadGreen = false;
}

void SquidDollController::Fields(FieldVisitor& v) {
  v("greenLightClip", greenLightClip);
  v("turnHeadClip", turnHeadClip);
  v("scanningClip", scanningClip);
  v("inGreenLight", inGreenLight);
  v("inTurningHead", inTurningHead);
  v("inScaning", inScaning);
  v("inTurningHeadGreen", inTurningHeadGreen);
  v("timeGreenLight", timeGreenLight);
  v("timeTurningHead", timeTurningHead);
  v("timeScanning", timeScanning);
  v("timeTurningHeadGreen", timeTurningHeadGreen);
  v("sprite", sprite);
  v("greenLightSprite", greenLightSprite);
  v("redLightSprite", redLightSprite);
}
