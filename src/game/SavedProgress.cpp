#include "game/SavedProgress.h"

#include "game/GamePersistenceSystem.h"

GameData NewRecordKeepingPurchases() {
  GameData record;
  if (auto stored = GamePersistenceSystem::instance()->LoadGame()) {
    record.charactersUnlocked = stored->charactersUnlocked;
    record.characterSelected = stored->characterSelected;
    record.playerMoney = stored->playerMoney;
  }
  return record;
}
