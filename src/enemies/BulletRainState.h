#pragma once
#include "enemies/ProjectileAttackState.h"
#include "enemies/ShootShape.h"

/// Fires rounds of projectiles along the pivot's aim (Ray) or all round a circle that starts 10
/// degrees further each round (Circle). A Cone fires nothing and never finishes.
class BulletRainState : public ProjectileAttackState {
  RIFFRUN_COMPONENT(BulletRainState)
 public:
  /// The most shots per round and rounds a pattern may ask for.
  static constexpr int kMaxShotsPerRound = 1000;
  ShootShape shootShape = ShootShape::Ray;
  /// Read by no pattern.
  float angle = 0;
  /// Read by no pattern.
  float baseRadius = 0;
  /// Seconds after each projectile; zero or less fires the next one at once.
  float delayBetweenShoots = 0.3f;
  /// Seconds after each round, the last one included.
  float shootRoundDelay = 0.3f;
  /// Ray: projectiles per round. Circle: the full turn is divided by it.
  int shootsPerRound = 2;
  int shootRounds = 2;
  /// Seconds each Ray projectile lives; zero or less keeps the template's lifetime.
  float shootAliveDuration = -1;
  /// The last aim read from the pivot, unit length.
  engine::Vec2 direction{0, 0};

  void OnEnterState() override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  void GetDirection();
  engine::Sequence RayShoot();
  engine::Sequence CircularShoot();
};
