#include "enemies/BulletRainState.h"

#include <cmath>

#include "enemies/ProjectileBehaviour.h"
#include "engine/core/Log.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(BulletRainState);

namespace {
constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;
/// Each circle round starts this many degrees further than the one before.
constexpr float kRoundTurn = 10;

Vec2 AtDegrees(float degrees) {
  return {std::cos(degrees * kRadiansPerDegree), std::sin(degrees * kRadiansPerDegree)};
}
}  // namespace

void BulletRainState::OnEnterState() {
  checkNumberOfProjectiles = false;
  switch (shootShape) {
    case ShootShape::Ray:
      StartSequence(RayShoot());
      break;
    case ShootShape::Circle:
      StartSequence(CircularShoot());
      break;
    case ShootShape::Cone:
      break;
  }
}

void BulletRainState::GetDirection() { direction = AtDegrees(Pivot().eulerAngles().z); }

Sequence BulletRainState::RayShoot() {
  co_await Wait(stateExecuteDelay);
  for (int round = 0; round < shootRounds; ++round) {
    for (int shot = 0; shot < shootsPerRound; ++shot) {
      // Read before every shot, so a turning pivot sweeps the line.
      GetDirection();
      if (ProjectileBehaviour* projectile = Fire(direction * shootForce)) {
        projectile->SetAliveDuration(shootAliveDuration);
      }
      if (delayBetweenShoots > 0) co_await Wait(delayBetweenShoots);
    }
    co_await Wait(shootRoundDelay);
  }
  co_await Finish();
}

Sequence BulletRainState::CircularShoot() {
  co_await Wait(stateExecuteDelay);
  // Zero shots per round makes the step infinite: one projectile per round at its start angle.
  const float step = 360.0f / static_cast<float>(shootsPerRound);
  const bool fires = step > 0;
  if (!fires) {
    // A negative step would never reach the full turn.
    Log::Error(entity().Path() + ": BulletRainState field 'shootsPerRound' is " + std::to_string(shootsPerRound) +
               "; a circle needs zero or more, so it fires nothing");
  }
  const float start = Pivot().eulerAngles().z;
  for (int round = 0; round < shootRounds; ++round) {
    // Counted by shot, not by summing the step: a tiny step added to a large angle changes nothing.
    const float first = start + kRoundTurn * static_cast<float>(round);
    for (int shot = 0; fires && shot <= shootsPerRound; ++shot) {
      const float a = shot == 0 ? first : first + step * static_cast<float>(shot);
      if (!(a < 360)) break;
      Fire(AtDegrees(a) * shootForce);
      if (delayBetweenShoots > 0) co_await Wait(delayBetweenShoots);
    }
    co_await Wait(shootRoundDelay);
  }
  co_await Finish();
}

void BulletRainState::Fields(FieldVisitor& v) {
  ProjectileAttackState::Fields(v);
  v("shootShape", shootShape);
  v("angle", angle);
  v("baseRadius", baseRadius);
  v("delayBetweenShoots", delayBetweenShoots);
  v("shootRoundDelay", shootRoundDelay, FieldRange::AtLeast(0));
  v("shootsPerRound", shootsPerRound, FieldRange::Count(kMaxShotsPerRound));
  v("shootRounds", shootRounds, FieldRange::Count(kMaxShotsPerRound));
  v("shootAliveDuration", shootAliveDuration);
  v("direction", direction);
}
