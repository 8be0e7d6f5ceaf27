#pragma once
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "game/ISceneStateReporter.h"
#include "nrbf/SaveRecords.h"

/// The panel over a level in play while it is paused: time stands still under it (scaled time 0),
/// the music plays lower, and it offers Resume, Restart from checkpoint, Settings and Main Menu.
/// Cancel closes it as Resume does, and play goes on where it stopped.
class PauseScreen : public engine::Component, public ISceneStateReporter {
  RIFFRUN_COMPONENT(PauseScreen)
 public:
  /// The share of its volume the music keeps while paused.
  float pausedMusicShare = 0.3f;
  /// Set by Restart from checkpoint: the save the Guy goes back to once the level is loaded.
  std::optional<GameData> gameData;

  /// The open panel, or nullptr.
  static PauseScreen* instance();
  /// Why a pause would be refused now; nothing when a level is in play and may be paused.
  static std::optional<std::string> Refusal();
  /// Pauses and opens the panel; nullptr (with the reason logged) when the pause is refused.
  static PauseScreen* Open();

  void Resume();
  void RestartFromCheckpoint();
  void OpenSettings();
  void MainMenu();

  void OnCreate() override;
  void OnStartLoadNewLevel() override {}
  void OnLoadNewLevel() override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  /// Time and music back as they were; the panel stays only to see a restart through.
  void Unpause();
  engine::Sequence PlaceGuyThenGo();

  float musicVolumeBefore_ = 1;
  bool paused_ = false;
};
