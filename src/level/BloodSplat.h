#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace engine {
class SpriteRenderer;
}

/// One blood splat: a random shape, turn and size, and a short wait after touching the ground or
/// spikes to decide whether it stays (lying on the ground, frozen) or goes.
class BloodSplat : public engine::Component {
  RIFFRUN_COMPONENT(BloodSplat)
 public:
  enum class SplatLocation { Foreground = 0, Background = 1 };

  engine::Color backgroundTint;
  float minSizeMod = 0.8f;
  float maxSizeMode = 1.5f;
  std::vector<engine::Asset<engine::Sprite>> sprites;
  SplatLocation splatLocation = SplatLocation::Foreground;
  /// The first sprite renderer on the entity or below it, found on creation.
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  /// Layers that count as something to lie on.
  engine::LayerMask groundMask;

  void Initialize(SplatLocation location);
  void SetSprite();
  void SetRotation();
  void SetProperties();
  void SetSize();

  void OnCreate() override;
  void OnTriggerBegin(engine::Entity& other) override { Touch(other); }
  void OnCollisionBegin(const engine::Collision2D& collision) override {
    if (collision.other) Touch(*collision.other);
  }
  void Fields(engine::FieldVisitor& v) override;

 private:
  void Touch(const engine::Entity& other);
  engine::Sequence StandBy();
};

RIFFRUN_ENUM(BloodSplat::SplatLocation, {{"Foreground", 0}, {"Background", 1}});
