/*
 * Counts hits down from `health`, asking for a short blink on each hit that counts, and swaps the
 * entity for its break effect once nothing is left.
 */
#include "level/BreakableTarget.h"

#include "engine/core/World.h"
#include "level/DamageFeedbackEffect.h"

RIFFRUN_REGISTER_COMPONENT(BreakableTarget);

namespace {
constexpr float kHitFlashSeconds = 0.2f;
}  // namespace

void BreakableTarget::TakeDamage(int damagePoints) {
  if (health <= 0) return;  // already broken, going at the end of the frame
  // With health 3, a hit of 2 leaves 1 and the prop stands; another hit of 2 gives -1 and breaks
  // it.
  health -= damagePoints;
  if (DamageFeedbackEffect* flash = damageFeedbackEffect.get()) flash->PlayBlinkDamageEffect(kHitFlashSeconds);
  if (health > 0) return;
  if (breakEffect) world().Instantiate(*breakEffect, transform().position());
  world().Destroy(entity());
}

void BreakableTarget::Fields(engine::FieldVisitor& v) {
  v("health", health);
  v("damageFeedbackEffect", damageFeedbackEffect);
  v("breakEffect", breakEffect);
}
