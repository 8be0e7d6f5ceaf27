#include "game/CheckPoint.h"

#include "engine/core/World.h"
#include "game/GamePersistenceSystem.h"
#include "game/SavedProgress.h"
#include "game/SceneHelper.h"
#include "player/GuyController.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(CheckPoint);

void CheckPoint::TakeDamage(int) {
  if (canSave) StartSequence(StartSaveGame());
}

Sequence CheckPoint::StartSaveGame() {
  GameData record = NewRecordKeepingProgress();
  record.currentScene = SceneHelper::instance()->GetCurrentSceneId();
  if (GuyController* guy = GuyController::instance()) {
    const Vec3 p = guy->transform().position();
    record.playerLastPosition = VectorSerializable3(p.x, p.y, p.z);
  }
  canSave = false;
  if (Entity* sign = greenSprite.get()) sign->SetActive(true);
  co_await Wait(1);
  if (Entity* sign = greenSprite.get()) sign->SetActive(false);
  GamePersistenceSystem::instance()->SaveGame(record);
  canSave = true;
}

void CheckPoint::Fields(FieldVisitor& v) {
  v("greenSprite", greenSprite);
  v("canSave", canSave);
}
