#pragma once
#include "enemies/ProjectileAttackState.h"

/// Fires a single projectile towards negative x, whatever the pivot's rotation.
class OneShootState : public ProjectileAttackState {
 public:
  /// Seconds the projectile lives; zero or less keeps the template's lifetime.
  float projectileAliveDuration = -1;

  void OnEnterState() override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Sequence Launch();
};
