#pragma once
#include <string>

#include "engine/core/Component.h"
#include "nrbf/SaveRecords.h"

/// Every change of scene goes through here: the loading screen covers it, receivers hear that it
/// starts and that it ended, level scenes show their title, and a second request while one runs
/// is dropped.
class SceneHelper : public engine::Component {
  RIFFRUN_COMPONENT(SceneHelper)
 public:
  /// The campaign's last level, read from the build list at creation: the end of the run of
  /// levels from Level1 on, or the list's last scene when it has no Level1.
  SceneId lastSceneId = SceneId::MainScreen;
  /// True while a change runs.
  bool loadingScene = false;

  static SceneHelper* instance();

  /// The active scene's name as a SceneId; a name that is none gives MainScreen.
  SceneId GetCurrentSceneId() const;
  /// The number after the last level: asked for from that level, it ends the game.
  SceneId PastTheLastScene() const;
  void LoadScene(SceneId sceneId);
  void LoadScene(std::string sceneName);
  /// Reloads the current scene even while another change runs.
  void ReloadScene();
  engine::Sequence _LoadScene(SceneId sceneId);
  void ReportOnStartLoadNewLevel();
  void ReportOnNewLevelLoaded();

  void OnCreate() override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  /// The helper that runs changes: the registered one, or this one when there is none.
  SceneHelper& Runner();
};
