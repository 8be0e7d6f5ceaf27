#pragma once
#include <optional>

#include "engine/core/Component.h"
#include "nrbf/SaveRecords.h"

class CanvasFade;
namespace engine {
class Text;
}

/// Shows the name of the level that has just loaded for a moment, then fades away; every third
/// showing brings an advertisement.
class LevelUI : public engine::Component {
  RIFFRUN_COMPONENT(LevelUI)
 public:
  engine::Ref<CanvasFade> canvasFade;
  engine::Ref<engine::Text> text;
  /// The level's own name under the scene's, from the level's LevelManager; shown with its parent, the
  /// strip behind it, only when there is one.
  engine::Ref<engine::Text> subtitle;
  /// Shows since the last advertisement this screen brought; class-wide, never saved.
  static int gameOverCounter;
  std::optional<GameData> gameData;

  static LevelUI* instance();

  void ShowLevelName();
  engine::Sequence _ShowScreen();
  void CompleteMethod(bool completed);
  /// The screen's game-over entry, bound in its template.
  void ShowScreen();
  void RestartGame();

  void Fields(engine::FieldVisitor& v) override;
};
