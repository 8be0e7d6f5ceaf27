/*
 * Builds the progress records that a caller then hands to SaveGame; nothing is written here. One
 * starts bare and copies chosen fields over, the other starts from the whole stored record.
 */
#include "game/SavedProgress.h"

#include "game/GamePersistenceSystem.h"

GameData NewRecordKeepingProgress() {
  GamePersistenceSystem* persistence = GamePersistenceSystem::instance();
  GameData record;
  if (auto stored = persistence->LoadGame()) {
    record.charactersUnlocked = stored->charactersUnlocked;
    record.characterSelected = stored->characterSelected;
    record.playerMoney = stored->playerMoney;
    record.timePlaying = stored->timePlaying;
  }
  // Outside the branch, so the unsaved time counts even without a stored record.
  record.timePlaying += persistence->UnsavedPlayTime();
  return record;
}

GameData StoredRecordWithMoney(int money) {
  GamePersistenceSystem* persistence = GamePersistenceSystem::instance();
  GameData record = persistence->LoadGame().value_or(GameData{});
  record.timePlaying += persistence->UnsavedPlayTime();
  record.playerMoney = money;
  return record;
}
