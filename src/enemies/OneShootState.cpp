#include "enemies/OneShootState.h"

#include "enemies/ProjectileBehaviour.h"

using namespace engine;

void OneShootState::OnEnterState() {
  checkNumberOfProjectiles = false;
  StartSequence(Launch());
}

Sequence OneShootState::Launch() {
  co_await Wait(stateExecuteDelay);
  if (ProjectileBehaviour* projectile = Fire(Vec2(-1, 0) * shootForce)) {
    projectile->SetAliveDuration(projectileAliveDuration);
  }
  // The exit time is waited once here and once more in Finish: a positive one ends the attack
  // twice that long after the shot.
  co_await Wait(stateExitTime);
  co_await Finish();
}

void OneShootState::Fields(FieldVisitor& v) {
  ProjectileAttackState::Fields(v);
  v("projectileAliveDuration", projectileAliveDuration);
}
