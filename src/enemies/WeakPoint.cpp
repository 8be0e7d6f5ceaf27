#include "enemies/WeakPoint.h"

#include "level/DamageFeedbackEffect.h"

RIFFRUN_REGISTER_COMPONENT(WeakPoint);

void WeakPoint::TakeDamage(int damagePoints) {
  if (DamageFeedbackEffect* flash = damageFeedbackEffect.get()) flash->PlayBlinkDamageEffect(0.2f);
  if (engine::Entity* target = targetDamage.get()) {
    if (IDamageReporter* receiver = IDamageReporter::ReceiverOf(*target)) receiver->TakeDamage(damagePoints);
  }
}

void WeakPoint::Fields(engine::FieldVisitor& v) {
  v("damageFeedbackEffect", damageFeedbackEffect);
  v("targetDamage", targetDamage);
}
