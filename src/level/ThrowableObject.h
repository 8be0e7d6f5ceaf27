#pragma once
#include "engine/core/Component.h"
#include "level/MoveTrapDirection.h"

/// An object that boss attacks throw in a straight line; it falls back to where it was placed
/// when it drops out of the level, ready to be thrown again.
class ThrowableObject : public engine::Component {
  RIFFRUN_COMPONENT(ThrowableObject)
 public:
  bool ableToMove = false;
  float speed = 0;
  engine::Vec2 direction{0, 0};
  /// World x and y at creation.
  engine::Vec2 initPos{0, 0};

  /// Only Right, Left, Up and Down change the direction; diagonals keep the current one.
  void StartMove(MoveTrapDirection moveTrapDirection, float newSpeed);
  void ReturnToIniPos();

  void OnCreate() override;
  void OnUpdate() override;
  void Fields(engine::FieldVisitor& v) override;
};
