#include "enemies/WalkRightLeftState.h"

#include "engine/core/World.h"
#include "player/LayerChecker.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(WalkRightLeftState);

void WalkRightLeftState::OnUpdateState() {
  transform().Translate(transform().right() * (world().clock().deltaTime * moveSpeed));
  if (!MustTurn()) return;
  // Only exactly 0 counts as facing right, so a walker placed at any other angle turns to the right.
  const bool facingRight = transform().eulerAngles().y == 0;
  transform().SetEulerAngles(facingRight ? Vec3(0, 180, 0) : Vec3(0, 0, 0));
}

// A checker that is not wired senses nothing: no wall ahead, and no reason to doubt the floor.
bool WalkRightLeftState::MustTurn() const {
  if (LayerChecker* wall = blockChecker.get(); wall && wall->isTouching()) return true;
  LayerChecker* floor = fallChecker.get();
  return floor && !floor->isTouching();
}

void WalkRightLeftState::Fields(FieldVisitor& v) {
  EnemyState::Fields(v);
  v("blockChecker", blockChecker);
  v("fallChecker", fallChecker);
  v("moveSpeed", moveSpeed);
}
