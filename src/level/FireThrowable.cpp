/*
 * Reacts only to triggers tagged "Ground", leaving a fire there and handing the object to
 * ReturnToIniPos.
 */
#include "level/FireThrowable.h"

#include "engine/core/World.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(FireThrowable);

void FireThrowable::OnTriggerBegin(Entity& other) {
  if (!other.CompareTag("Ground")) return;
  // Created before the return, while the position is still the landing spot.
  if (firePrefab) world().Instantiate(*firePrefab, transform().position());
  ReturnToIniPos();
}

void FireThrowable::Fields(FieldVisitor& v) {
  ThrowableObject::Fields(v);
  v("firePrefab", firePrefab);
}
