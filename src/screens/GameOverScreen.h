#pragma once
#include <optional>

#include "engine/core/Component.h"
#include "game/ISceneStateReporter.h"
#include "nrbf/SaveRecords.h"

class CanvasFade;

/// The overlay after a death: slows the music, counts the death, fades in after a second and
/// offers a restart from the last save.
class GameOverScreen : public engine::Component, public ISceneStateReporter {
  RIFFRUN_COMPONENT(GameOverScreen)
 public:
  engine::Ref<CanvasFade> canvasFade;
  /// Shows since the last advertisement this screen brought; class-wide, never saved.
  static int gameOverCounter;
  std::optional<GameData> gameData;

  static GameOverScreen* instance();

  void ShowScreen();
  engine::Sequence _ShowScreen();
  void CompleteMethod(bool completed);
  void RestartGame();
  engine::Sequence UpdateGuyPosition();

  void OnLoadNewLevel() override;
  void OnStartLoadNewLevel() override {}

  void Fields(engine::FieldVisitor& v) override;
};
