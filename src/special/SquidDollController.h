#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace engine {
class SpriteRenderer;
}

/// What the doll is doing, in the order she does it.
enum class DollPhase { GreenLight, TurningHead, Scanning, TurningAway };

/// The giant doll of red light, green light: sings with her back turned, turns her head, watches
/// the player (the scan), and turns away again, for as long as the level runs.
class SquidDollController : public engine::Component {
  RIFFRUN_COMPONENT(SquidDollController)
 public:
  /// True exactly while a scan runs, for the sight.
  static bool isDoingAScanning;

  engine::Asset<engine::AudioClip> greenLightClip;
  engine::Asset<engine::AudioClip> turnHeadClip;
  engine::Asset<engine::AudioClip> scanningClip;
  // Requests: each starts its phase on the next frame in play and is cleared then.
  bool inGreenLight = false;
  bool inTurningHead = false;
  bool inScaning = false;
  bool inTurningHeadGreen = false;
  float timeGreenLight = 0;
  float timeTurningHead = 0;
  float timeScanning = 0;
  float timeTurningHeadGreen = 0;
  engine::Ref<engine::SpriteRenderer> sprite;
  engine::Asset<engine::Sprite> greenLightSprite;
  engine::Asset<engine::Sprite> redLightSprite;

  DollPhase phase() const { return phase_; }

  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Sequence GreenLight();
  engine::Sequence TurningHead();
  engine::Sequence Scanning();
  engine::Sequence TurningHeadToGreenLight();
  void Show(const engine::Asset<engine::Sprite>& picture);
  bool scanning_ = false;  // this doll's scan holds the shared flag
  DollPhase phase_ = DollPhase::GreenLight;
};
