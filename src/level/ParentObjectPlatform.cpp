/*
 * Attaches the Guy to the platform on contact and releases him when contact ends, the platform is
 * disabled or a new level starts loading.
 */
#include "level/ParentObjectPlatform.h"

#include "level/Carrying.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(ParentObjectPlatform);

void ParentObjectPlatform::OnCollisionBegin(const Collision2D& collision) {
  if (collision.other && collision.other->CompareTag("Player") && InGame()) CarryGuy(entity(), *collision.other);
}

void ParentObjectPlatform::OnCollisionEnd(const Collision2D& collision) {
  if (collision.other && collision.other->CompareTag("Player") && InGame()) SetDownGuy(entity(), *collision.other);
}

void ParentObjectPlatform::OnStartLoadNewLevel() { SetDownRiders(entity()); }

// Unlike the end of a collision, this does not ask InGame() before letting riders go.
void ParentObjectPlatform::OnDisable() { SetDownRiders(entity()); }
