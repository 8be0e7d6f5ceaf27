/*
 * Starts a trap the first time the player enters the zone. OnTriggerBegin() sets `active` to block
 * later entries, then passes the move, and the timed return and stop if wanted, to the MoveTrap.
 * Without a trap the sound and the hidden entity still work.
 */
#include "level/TrapActivator.h"

#include "engine/core/Log.h"
#include "level/MoveTrap.h"
#include "presentation/AudioManager.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(TrapActivator);

void TrapActivator::OnCreate() {
  if (!moveTrap) Log::Error("TrapActivator on '" + entity().Path() + "': field 'moveTrap' is not set; the zone starts nothing");
}

void TrapActivator::OnTriggerBegin(Entity& other) {
  if (!other.CompareTag("Player") || active) return;
  AudioManager::instance()->PlaySfx(activationSfx);
  if (Entity* hidden = activateObject.get()) hidden->SetActive(true);
  // Set before the trap is looked up, so a zone without one is used up too. It is also a field: a
  // zone loaded with it true never starts.
  active = true;
  MoveTrap* trap = moveTrap.get();
  if (!trap) return;
  trap->StartMove(moveTrapDirection, speed);
  // Both timers run from this moment, so a stop shorter than the return wins.
  if (returnDelay > 0) trap->ReturnMove(returnDelay, returnSpeed);
  if (stopAfter > 0) trap->StopAfter(stopAfter);
}

void TrapActivator::Fields(FieldVisitor& v) {
  v("returnDelay", returnDelay);
  v("stopAfter", stopAfter);
  v("moveTrapDirection", moveTrapDirection);
  v("speed", speed);
  v("returnSpeed", returnSpeed);
  v("activateObject", activateObject);
  v("moveTrap", moveTrap);
  v("active", active);
  v("activationSfx", activationSfx);
}
