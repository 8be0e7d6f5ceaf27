#include "game/CheckPoint.h"

#include <optional>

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
  // The position is the one at the hit; the rest of the record is read when it is written, so the
  // second the sign is lit still counts as play.
  std::optional<VectorSerializable3> position;
  if (GuyController* guy = GuyController::instance()) {
    const Vec3 p = guy->transform().position();
    position = VectorSerializable3(p.x, p.y, p.z);
  }
  const SceneId scene = SceneHelper::instance()->GetCurrentSceneId();
  canSave = false;
  if (Entity* sign = greenSprite.get()) sign->SetActive(true);
  co_await Wait(1);
  if (Entity* sign = greenSprite.get()) sign->SetActive(false);
  GameData record = NewRecordKeepingProgress();
  record.currentScene = scene;
  record.playerLastPosition = position;
  GamePersistenceSystem::instance()->SaveGame(record);
  canSave = true;
}

void CheckPoint::Fields(FieldVisitor& v) {
  v("greenSprite", greenSprite);
  v("canSave", canSave);
}
