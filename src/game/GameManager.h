#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/platform/Platform.h"
#include "game/GameState.h"
#include "game/ISceneStateReporter.h"

class JoysticksUIController;

RIFFRUN_ENUM(engine::RuntimePlatform, {{"WindowsPlayer", 0}, {"WindowsEditor", 1}, {"LinuxPlayer", 2},
                                       {"OSXPlayer", 3}, {"Android", 4}});

/// The single, persistent holder of the global game state, the input platform, the death count
/// of this run and the debug switches.
class GameManager : public engine::Component, public ISceneStateReporter {
  RIFFRUN_COMPONENT(GameManager)
 public:
  /// Master debug switch: turns the four below on at creation and is OR-ed into their accessors.
  bool testMode = false;
  bool easyBoss = false;
  bool rebornBosses = false;
  bool godMode = false;
  bool restartInSameScene = false;
  /// When set, platformId follows the running platform at creation.
  bool getRuntimePlatform = false;
  engine::RuntimePlatform runtimePlatform = engine::RuntimePlatform::LinuxPlayer;
  bool active = false;
  PlatformId platformId = PlatformId::PC;
  GameState gameState = GameState::InMainScreen;
  engine::Ref<JoysticksUIController> joysticksUIController;
  std::string versionGame = "1.0";
  /// Game overs since the program started; never loaded from the save.
  int deaths = 0;
  bool playingGame = false;

  /// Searches the loaded scenes on every access; makes one from "Game/GameManager" when none.
  static GameManager* instance();

  GameState GetGameState() const { return gameState; }
  bool InGameState() const { return gameState == GameState::InGame; }
  bool BossIsEasy() const { return easyBoss || testMode; }
  bool RebornBosses() const { return rebornBosses || testMode; }
  bool IsGodMode() const { return godMode || testMode; }
  void GameOver();
  /// Back to InGame whatever the answer, then whether to reload the current scene.
  bool RestartSameScene();
  PlatformId GetPlatformId() const { return platformId; }
  /// A touch build: controls on the screen instead of keys.
  bool TouchBuild() const { return platformId == PlatformId::Android; }
  void ShowJoysticks();
  void Loading() { gameState = GameState::Loading; }
  void InGame() { gameState = GameState::InGame; }
  engine::Sequence ReturnGame();

  void OnStartLoadNewLevel() override;
  void OnLoadNewLevel() override;

  void OnCreate() override;
  void Fields(engine::FieldVisitor& v) override;
};
