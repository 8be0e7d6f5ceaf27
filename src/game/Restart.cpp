/*
 * Moves the game between the game-over state and play. Suspending sets half music pitch and
 * GameOver; a restart undoes both before it asks for a scene. The record the restart returns is
 * meant for the sequence, which places the Guy from it.
 */
#include "game/Restart.h"

#include "engine/platform/Ads.h"
#include "game/GameManager.h"
#include "game/GamePersistenceSystem.h"
#include "game/SceneHelper.h"
#include "player/GuyController.h"
#include "player/PlayerController.h"
#include "presentation/AudioManager.h"

GameData RestartFromSave() {
  std::optional<GameData> saved = GamePersistenceSystem::instance()->LoadGame();
  GameData data;
  if (saved) {
    data = *saved;
  } else {
    data.currentScene = SceneId::Level1;
    data.playerLastPosition = VectorSerializable3(-15, 0, 0);
  }
  AudioManager::instance()->ChangePitchMusic(1);
  GameManager* manager = GameManager::instance();
  manager->gameState = GameState::InGame;
  SceneHelper* scenes = SceneHelper::instance();
  // A special level starts over itself: the save holds the campaign's place, not this level.
  if (manager->restartInSameScene || manager->testMode || PlayerController::InPlay()) {
    scenes->LoadScene(scenes->GetCurrentSceneId());
  } else {
    scenes->LoadScene(data.currentScene);
  }
  return data;
}

engine::Sequence MoveGuyToSave(std::optional<GameData> data) {
  co_await engine::Wait(0.1);
  GuyController* guy = GuyController::instance();
  // Each test that fails leaves the Guy where the level put him: no Guy, no record, a record
  // without a position, a restart in the same scene, or a position that does not belong to the
  // level.
  if (guy && data && data->playerLastPosition && !GameManager::instance()->RestartSameScene() &&
      GamePersistenceSystem::SavedPositionInLevel(*data)) {
    guy->UpdatePosition({data->playerLastPosition->x, data->playerLastPosition->y});
  }
}

void SuspendPlay() {
  engine::Ads::Get().Initialize();
  AudioManager::instance()->ChangePitchMusic(0.5f);
  GameManager::instance()->gameState = GameState::GameOver;
}

void EnterGameOver() {
  SuspendPlay();
  GameManager::instance()->GameOver();
}
