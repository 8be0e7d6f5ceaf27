#include "player/ClimbingZone.h"

#include "engine/core/Entity.h"
#include "game/GameManager.h"
#include "player/JoysticksUIController.h"

RIFFRUN_REGISTER_COMPONENT(ClimbingZone);

namespace {
// The overlay exists only on the touch build; asking for it elsewhere would make one.
JoysticksUIController* TouchOverlay() {
  GameManager* manager = GameManager::instance();
  if (!manager || manager->GetPlatformId() != PlatformId::Android) return nullptr;
  return JoysticksUIController::instance();
}
}  // namespace

void ClimbingZone::OnTriggerBegin(engine::Entity& other) {
  if (other.tag() != "Player" || climbing) return;
  if (JoysticksUIController* overlay = TouchOverlay()) {
    overlay->StartClimbing();
    overlay_ = overlay;
    climbing = true;
  }
}

void ClimbingZone::OnTriggerEnd(engine::Entity& other) {
  if (other.tag() == "Player") End();
}

// A death or a level change inside the zone never reports the exit, and the overlay outlives
// the level: without this the buttons would stay up in the next one.
void ClimbingZone::OnDisable() { End(); }

void ClimbingZone::End() {
  if (!climbing) return;
  climbing = false;
  if (JoysticksUIController* overlay = overlay_.get()) overlay->EndClimbing();
  overlay_.reset();
}

void ClimbingZone::Fields(engine::FieldVisitor& v) { v("climbing", climbing); }
