#pragma once
#include "engine/core/Component.h"
#include "enemies/IDamageReporter.h"

class DamageFeedbackEffect;

/// A hittable spot of a large enemy: flashes itself and relays the hit to its owner.
class WeakPoint : public engine::Component, public IDamageReporter {
  RIFFRUN_COMPONENT(WeakPoint)
 public:
  engine::Ref<DamageFeedbackEffect> damageFeedbackEffect;
  engine::Ref<engine::Entity> targetDamage;

  /// A hit relayed round a cycle of weak points comes back here and stops: reported once, it
  /// reaches no one.
  void TakeDamage(int damagePoints) override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  bool relaying_ = false;
  bool cycleReported_ = false;
};
