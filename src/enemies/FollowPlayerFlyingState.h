#pragma once
#include "enemies/EnemyState.h"

/// Flies towards a point beside the Guy, on the side it comes from, and turns to face him a
/// moment after he passes to its other side.
class FollowPlayerFlyingState : public EnemyState {
  RIFFRUN_COMPONENT(FollowPlayerFlyingState)
 public:
  /// Units per second.
  float speed = 10;
  /// The hover point relative to the Guy for a flyer facing left; mirrored in x when facing right.
  engine::Vec2 offset{0, 0};
  /// Moves only while farther than this from the hover point.
  float maxDistance = 0;
  /// To the hover point, as last measured while a Guy existed.
  float distance = 0;
  /// From the flyer to the hover point, as last measured.
  engine::Vec2 direction{0, 0};
  /// `direction` at the end of the previous update.
  engine::Vec2 lastDirection{0, 0};
  engine::Vec2 _offset{0, 0};
  /// A turn is pending.
  bool startChangeFacing = false;

  void OnEnterState() override { lastDirection = direction; }
  void OnUpdateState() override;
  void OnExitState() override {}
  void Fields(engine::FieldVisitor& v) override;

 private:
  void Aim(engine::Vec2 guyPosition);
  engine::Sequence StartDChangeDirection();
};
