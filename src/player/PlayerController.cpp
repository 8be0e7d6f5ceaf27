/*
 * Loads the saved progress when the ragdoll player is created, then keeps the running money total
 * and passes each new total to the countdown screen. The saved character has to be read before
 * dressing, so the order in the creation hook matters. Death is a one-way switch held in isdied.
 */
#include "player/PlayerController.h"

#include <limits>

#include "engine/core/World.h"
#include "game/GamePersistenceSystem.h"
#include "screens/GameOverScreen.h"
#include "special/BalanceDoll.h"
#include "special/CountDownScreen.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(PlayerController);

PlayerController* PlayerController::InPlay() {
  World* world = World::Current();
  return world ? world->FindObjectOfType<PlayerController>() : nullptr;
}

void PlayerController::OnCreate() {
  // Without a save a default record stands in, so the money and the character below still get
  // values.
  gamedata = GamePersistenceSystem::instance()->LoadGame().value_or(GameData{});
  playerMoney = gamedata.playerMoney;
  selectedCharacter = static_cast<Character>(gamedata.characterSelected);
  ShowMoney();
  Dress();
}

void PlayerController::Dress() {
  const CharacterData* worn = nullptr;
  for (const CharacterData& c : characters) {
    if (c.character == selectedCharacter) {
      worn = &c;
      break;
    }
  }
  // All looks go off before the worn one goes on, so an object shared by two entries is not
  // switched off again. With no matching entry, every look stays off.
  for (const CharacterData& c : characters) {
    if (Entity* look = c.characterObject.get()) look->SetActive(false);
  }
  if (worn) {
    if (Entity* look = worn->characterObject.get()) look->SetActive(true);
  }
}

void PlayerController::ShowMoney() const {
  if (CountDownScreen* screen = world().FindObjectOfType<CountDownScreen>()) screen->UpdateMoney(playerMoney);
}

// Comparing with the maximum less one coin avoids the overflow that adding first could cause; an
// ordinary total of 100 becomes 120.
void PlayerController::GiveMoney() {
  // A save may hold any amount: at the top, more coins keep it there rather than wrap it negative.
  playerMoney = playerMoney > std::numeric_limits<decltype(playerMoney)>::max() - kCoinValue
                    ? std::numeric_limits<decltype(playerMoney)>::max()
                    : playerMoney + kCoinValue;
  ShowMoney();
}

void PlayerController::Die() {
  if (isdied) return;
  std::vector<BalanceDoll*> drivers;
  entity().GetComponentsInChildren(drivers, true);
  for (BalanceDoll* driver : drivers) driver->force = 0;
  isdied = true;
  GameOverScreen::instance()->ShowScreen();
}

void PlayerController::Fields(FieldVisitor& v) {
  v("characters", characters);
  v("selectedCharacter", selectedCharacter);
  v("isdied", isdied);
  v("playerMoney", playerMoney);
}
