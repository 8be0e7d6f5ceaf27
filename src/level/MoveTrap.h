#pragma once
#include "engine/core/Component.h"
#include "level/MoveTrapDirection.h"

/// A hazard that stands still until started, then slides in a straight line until a timer, its
/// return to the start point or a runaway limit stops it. It deals no damage itself.
class MoveTrap : public engine::Component {
  RIFFRUN_COMPONENT(MoveTrap)
 public:
  bool ableToMove = false;
  float returnDelay = 0;
  /// Units per second along `direction`.
  float speed = 0;
  float returnSpeed = 0;
  engine::Vec2 direction{0, 0};
  /// Set once the return run has begun; only then does reaching the start stop the trap.
  bool returnToOriginalPosition = false;
  /// World x and y at creation.
  engine::Vec2 initPos{0, 0};

  /// A value that names no direction keeps the current one.
  void StartMove(MoveTrapDirection moveTrapDirection, float newSpeed);
  void StopAfter(float delay);
  void ReturnMove(float newReturnDelay, float newReturnSpeed);

  void OnCreate() override;
  void OnUpdate() override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Sequence _StopAfter(float delay);
  engine::Sequence _ReturnMove();
};
