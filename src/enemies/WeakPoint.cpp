#include "enemies/WeakPoint.h"

#include "engine/core/Log.h"
#include "level/DamageFeedbackEffect.h"

RIFFRUN_REGISTER_COMPONENT(WeakPoint);

namespace {
int cyclesFound = 0;
}  // namespace

void WeakPoint::TakeDamage(int damagePoints) {
  if (relaying_) {
    // The hit came back round: the relays form a cycle, and no owner at its end takes it.
    if (!cycleReported_) {
      engine::Log::Error(entity().Path() + ": WeakPoint field 'targetDamage': the relays lead back here; hits are delivered nowhere");
      cycleReported_ = true;
    }
    ++cyclesFound;
    return;
  }
  if (DamageFeedbackEffect* flash = damageFeedbackEffect.get()) flash->PlayBlinkDamageEffect(0.2f);
  if (engine::Entity* target = targetDamage.get()) {
    if (IDamageReporter* receiver = IDamageReporter::ReceiverOf(*target)) {
      const int before = cyclesFound;
      relaying_ = true;
      receiver->TakeDamage(damagePoints);
      relaying_ = false;
      // Every spot the hit passed on its way round knows of the cycle, so it is reported once.
      if (cyclesFound != before) cycleReported_ = true;
    }
  }
}

void WeakPoint::Fields(engine::FieldVisitor& v) {
  v("damageFeedbackEffect", damageFeedbackEffect);
  v("targetDamage", targetDamage);
}
