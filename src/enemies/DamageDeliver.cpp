/*
 * Turns contacts into damage: the tag is checked first, and a matching entity without a damage
 * receiver is left alone.
 */
#include "enemies/DamageDeliver.h"

#include "enemies/IDamageReporter.h"

RIFFRUN_REGISTER_COMPONENT(DamageDeliver);

void DamageDeliver::ApplyDamage(engine::Entity& target) const {
  if (target.tag() != targetTag) return;
  if (IDamageReporter* receiver = IDamageReporter::ReceiverOf(target)) receiver->TakeDamage(damagePoints);
}

void DamageDeliver::Fields(engine::FieldVisitor& v) {
  v("targetTag", targetTag);
  v("damagePoints", damagePoints);
}
