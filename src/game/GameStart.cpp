/*
 * Reads the settings from the data folder before applying them, then shows the level title, a step
 * that scenes other than levels skip.
 */
#include "game/GameStart.h"

#include "engine/platform/Platform.h"
#include "game/GameIds.h"
#include "game/SceneHelper.h"
#include "game/Settings.h"
#include "screens/LevelUI.h"

void OnGameStarted(engine::World& world, bool applyWindowSettings) {
  Settings::Load(engine::Platform::DataFolder());
  Settings::Apply(world, applyWindowSettings);
  const SceneId scene = SceneHelper::instance()->GetCurrentSceneId();
  if (IsLevel(scene)) LevelUI::instance()->ShowLevelName();
}
