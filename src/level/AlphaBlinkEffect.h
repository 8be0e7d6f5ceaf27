#pragma once
#include "engine/core/Component.h"

namespace engine {
class SpriteRenderer;
class Tilemap;
}  // namespace engine

/// Fades a sprite or a tile layer in and out through the alpha of its tint.
class AlphaBlinkEffect : public engine::Component {
  RIFFRUN_COMPONENT(AlphaBlinkEffect)
 public:
  /// Radians per second of game time.
  float blinkSpeed = 10;
  engine::Ref<engine::Tilemap> tilemapRenderer;
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  bool playBlinkEffect = false;
  /// The tint captured at creation; its alpha is what the effect drives.
  engine::Color color;

  void PlayDamageEffect();
  void PlayBlinkEffect();
  void StopBlinkEffect();
  void BecomeInvisible();
  void BecomeVisible();

  void OnCreate() override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  void SetAlpha(float alpha);
  engine::Sequence _PlayDamageEffect();
  engine::Sequence _PlayBlinkEffect();
};
