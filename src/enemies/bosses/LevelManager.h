#pragma once
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "enemies/bosses/IFinalBossStateReporter.h"

/// The level's side of things: starts the level's music, and in a boss level closes the portals
/// and plays the boss music while the fight lasts.
class LevelManager : public engine::Component, public IFinalBossStateReporter {
  RIFFRUN_COMPONENT(LevelManager)
 public:
  engine::Asset<engine::AudioClip> musicLevel;
  engine::Asset<engine::AudioClip> musicBossLevel;
  /// The level's own name, shown smaller under the scene's on its title card; none when empty.
  std::string title;

  void StartBossFight() override;
  void FinalBossWasKilled() override;

  void OnCreate() override;
  void Fields(engine::FieldVisitor& v) override;
};
