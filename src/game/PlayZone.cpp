#include "game/PlayZone.h"

#include "engine/core/World.h"
#include "game/GameManager.h"

using namespace engine;

void PlayZone::OnTriggerBegin(Entity& other) {
  if (!other.CompareTag("Player")) return;
  const GameState state = GameManager::instance()->gameState;
  if (state == GameState::InGame) {
    OnGuyEnter(other);
  } else if (state == GameState::Loading) {
    // Each of his colliders comes in and goes out on its own: he is out when the last one is.
    if (guyInside_.get() == &other) {
      ++guyContacts_;
    } else {
      guyInside_ = &other;
      guyContacts_ = 1;
    }
    if (!waitingForPlay_.running()) waitingForPlay_ = StartSequence(EnterOncePlayBegins());
  }
}

void PlayZone::OnTriggerEnd(Entity& other) {
  if (guyInside_.get() == &other && --guyContacts_ == 0) guyInside_.reset();
}

Sequence PlayZone::EnterOncePlayBegins() {
  while (GameManager::instance()->gameState == GameState::Loading) co_await NextFrame();
  Entity* guy = guyInside_.get();
  guyInside_.reset();
  if (guy && GameManager::instance()->InGameState()) OnGuyEnter(*guy);
}
