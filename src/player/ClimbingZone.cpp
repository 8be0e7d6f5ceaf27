#include "player/ClimbingZone.h"

#include "engine/core/Entity.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "game/GameManager.h"
#include "player/JoysticksUIController.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(ClimbingZone);

void ClimbingZone::Require(Requirements& r) const { r.Need<BoxCollider2D>(); }

// Asked every step rather than told by contacts: sliding down a wall makes the Guy's body
// kinematic, and a kinematic body touches no static trigger, so contacts would end and begin
// again with every wall jump of the climb.
bool ClimbingZone::GuyInside() const {
  const auto* box = GetComponent<BoxCollider2D>();
  if (!box) return false;
  const Vec2 centre = Vec2(transform().position()) + box->offset;
  for (Entity* e : Physics2D::OverlapBoxAll(centre, box->size, 0, Physics2D::kAllLayers, false)) {
    if (e->CompareTag("Player")) return true;
  }
  return false;
}

// The overlay exists only on the touch build; asking for it elsewhere would make one.
void ClimbingZone::OnStart() {
  touchBuild_ = GameManager::instance()->TouchBuild();
}

void ClimbingZone::OnFixedUpdate() {
  if (!touchBuild_) return;
  const bool inside = GuyInside();
  if (inside == climbing) return;
  if (!inside) {
    End();
  } else if (JoysticksUIController* overlay = JoysticksUIController::instance()) {
    overlay->StartClimbing();
    overlay_ = overlay;
    climbing = true;
  }
}

// A level change or restart with the Guy inside takes the zone away first, and the overlay
// outlives the level: without this the buttons would stay up in the next one.
void ClimbingZone::OnDisable() { End(); }

void ClimbingZone::End() {
  if (!climbing) return;
  climbing = false;
  if (JoysticksUIController* overlay = overlay_.get()) overlay->EndClimbing();
  overlay_.reset();
}

void ClimbingZone::Fields(FieldVisitor& v) { v("climbing", climbing); }
