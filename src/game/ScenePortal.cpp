#include "game/ScenePortal.h"

#include "engine/core/Methods.h"
#include "engine/core/World.h"
#include "game/GameIds.h"
#include "game/GameManager.h"
#include "game/GamePersistenceSystem.h"
#include "game/SavedProgress.h"
#include "game/SceneHelper.h"
#include "player/PlayerController.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(ScenePortal);
RIFFRUN_METHOD(ScenePortal, Activate);
RIFFRUN_METHOD(ScenePortal, Desactivate);

Vec2 ScenePortal::GetSpawnPosition() const {
  const Entity* spawn = spawnPosition.get();
  return spawn ? Vec2(spawn->transform().position()) : Vec2(transform().position());
}

SceneId ScenePortal::GetSceneToLoad() {
  const int n = static_cast<int>(SceneHelper::instance()->GetCurrentSceneId());
  std::string name;
  if (portalType == PortalType::ReturnPortal) name = "Level" + std::to_string(n - 1);
  if (portalType == PortalType::NextLevelPortal) name = "Level" + std::to_string(n + 1);
  sceneToLoad = ParseSceneId(name);
  return sceneToLoad;
}

void ScenePortal::StartLoadLevel() {
  SceneHelper* helper = SceneHelper::instance();
  const SceneId target = GetSceneToLoad();
  // Forward out of the campaign's last level ends the game. No level follows, so the save stays
  // on that one: Continue afterwards brings the player back beside this portal, not to the menu.
  const bool ending = portalType == PortalType::NextLevelPortal && helper->GetCurrentSceneId() == helper->lastSceneId;
  GameData record;
  if (const PlayerController* player = PlayerController::InPlay()) {
    // A special level is an outing from the campaign: only its money goes into the save.
    record = StoredRecordWithMoney(player->playerMoney);
  } else {
    record = NewRecordKeepingProgress();
    record.currentScene = ending ? helper->lastSceneId : target;
    record.deaths = GameManager::instance()->deaths;
  }
  GamePersistenceSystem::instance()->SaveGame(record);
  helper->LoadScene(ending ? helper->PastTheLastScene() : target);
}

void ScenePortal::OnGuyEnter(Entity&) {
  if (active) StartLoadLevel();
}

void ScenePortal::Fields(FieldVisitor& v) {
  v("active", active);
  v("portalType", portalType);
  v("spawnPosition", spawnPosition);
  v("sceneToLoad", sceneToLoad);
}
