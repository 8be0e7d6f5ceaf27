#pragma once
#include <optional>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "nrbf/SaveRecords.h"

class CanvasFade;

/// The main menu: signs in to the game services, plays the menu music, fades in and offers
/// Continue only when a saved game exists. New Game asks first when it would wipe a save; both
/// it and Continue work once. Exit asks before quitting.
class MainScreen : public engine::Component {
  RIFFRUN_COMPONENT(MainScreen)
 public:
  engine::Ref<CanvasFade> canvasFade;
  engine::Ref<engine::Entity> newGameButton;
  engine::Ref<engine::Entity> continueButton;
  engine::Ref<engine::Entity> exitButton;
  /// The panel of the special levels, hidden until "Extras" is pressed.
  engine::Ref<engine::Entity> extrasPanel;
  /// False once a new game or a continue has been chosen.
  bool active = true;
  engine::Asset<engine::AudioClip> music;
  /// The saved game read when the menu came up; none without a save.
  std::optional<GameData> gameData;

  void ShowCharacters();
  void StartNewGame();
  void ContinueGame();
  void ExitGame();
  void ShowLeaderboard();
  void ShowAchievements();
  void ShowExtras();
  void HideExtras();
  void OpenSettings();
  /// The credits over the menu until a key, then the menu as it was.
  void ShowCredits();
  engine::Sequence StartLoadLevel(SceneId sceneId);

  void OnCreate() override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  void BeginNewGame();
  engine::Sequence RollCredits();
};
