/*
 * Moves a Guy in and out of a carrier's child list, which is the only record of who is riding.
 */
#include "level/Carrying.h"

#include "engine/core/World.h"
#include "game/GameManager.h"

using namespace engine;

bool InGame() { return GameManager::instance()->InGameState(); }

void CarryGuy(Entity& carrier, Entity& guy) { guy.SetParent(&carrier); }

void SetDownGuy(Entity& carrier, Entity& guy) {
  if (guy.parent() != &carrier || guy.isDestroying()) return;
  // Detached before being made persistent, because as a child he still belongs to the carrier's
  // scene.
  guy.SetParent(nullptr);
  guy.world().DontDestroyOnLoad(guy);
}

void SetDownRiders(Entity& carrier) {
  // Copied: setting a rider down edits the list.
  const std::vector<Entity*> children = carrier.children();
  for (Entity* child : children) {
    if (child->CompareTag("Player")) SetDownGuy(carrier, *child);
  }
}
