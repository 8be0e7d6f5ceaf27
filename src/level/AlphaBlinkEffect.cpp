/*
 * Drives the alpha of one stored colour and copies that colour to whichever renderers were found
 * at creation. The blink runs as a sequence governed by a shared flag, which the stop and
 * visibility methods clear before setting their own alpha.
 */
#include "level/AlphaBlinkEffect.h"

#include "engine/core/Methods.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Tilemap.h"
#include "level/BlinkValue.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(AlphaBlinkEffect);
RIFFRUN_METHOD(AlphaBlinkEffect, PlayDamageEffect);
RIFFRUN_METHOD(AlphaBlinkEffect, PlayBlinkEffect);
RIFFRUN_METHOD(AlphaBlinkEffect, StopBlinkEffect);
RIFFRUN_METHOD(AlphaBlinkEffect, BecomeInvisible);
RIFFRUN_METHOD(AlphaBlinkEffect, BecomeVisible);

void AlphaBlinkEffect::OnCreate() {
  if (Tilemap* tilemap = GetComponent<Tilemap>()) {
    tilemapRenderer = tilemap;
    color = tilemap->color;
  }
  if (SpriteRenderer* sprite = GetComponent<SpriteRenderer>()) {
    spriteRenderer = sprite;
    // With both renderers on the entity the sprite's colour replaces the tilemap's, and SetAlpha
    // then writes it to both.
    color = sprite->color;
  }
}

void AlphaBlinkEffect::SetAlpha(float alpha) {
  color.a = alpha;
  if (Tilemap* tilemap = tilemapRenderer.get()) tilemap->color = color;
  if (SpriteRenderer* sprite = spriteRenderer.get()) sprite->color = color;
}

void AlphaBlinkEffect::PlayDamageEffect() { StartSequence(_PlayDamageEffect()); }

void AlphaBlinkEffect::PlayBlinkEffect() {
  // Set before the sequence starts, since the sequence ends as soon as it finds the flag false.
  playBlinkEffect = true;
  StartSequence(_PlayBlinkEffect());
}

void AlphaBlinkEffect::StopBlinkEffect() {
  playBlinkEffect = false;
  SetAlpha(1);
}

void AlphaBlinkEffect::BecomeInvisible() {
  playBlinkEffect = false;
  SetAlpha(0);
}

void AlphaBlinkEffect::BecomeVisible() {
  playBlinkEffect = false;
  SetAlpha(1);
}

Sequence AlphaBlinkEffect::_PlayDamageEffect() {
  SetAlpha(0);
  co_await Wait(0.3);
  SetAlpha(1);
}

Sequence AlphaBlinkEffect::_PlayBlinkEffect() {
  // Tested again after each frame's wait and before the next write, so a blink that was stopped
  // does not overwrite the alpha set by the method that stopped it.
  while (playBlinkEffect) {
    SetAlpha(BlinkValue(blinkSpeed));
    co_await NextFrame();
  }
}

void AlphaBlinkEffect::Fields(FieldVisitor& v) {
  v("blinkSpeed", blinkSpeed);
  v("tilemapRenderer", tilemapRenderer);
  v("spriteRenderer", spriteRenderer);
  v("playBlinkEffect", playBlinkEffect);
  v("color", color);
}
