/*
 * Everything happens at creation: the sound goes through the AudioManager, and the world is given
 * the delayed removal, so no timer runs here.
 */
#include "level/AutoDestroy.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"
#include "presentation/AudioManager.h"

RIFFRUN_REGISTER_COMPONENT(AutoDestroy);

void AutoDestroy::OnCreate() {
  if (destroySfx) AudioManager::instance()->PlaySfx(destroySfx);
  world().Destroy(entity(), lifeDuration);
}

void AutoDestroy::Fields(engine::FieldVisitor& v) {
  v("lifeDuration", lifeDuration, engine::FieldRange::AtLeast(0));
  v("destroySfx", destroySfx);
}
