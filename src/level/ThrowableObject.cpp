/*
 * Moves an object along its stored direction from StartMove() until ReturnToIniPos(), which
 * OnUpdate() calls itself once the object is below the fall limit.
 */
#include "level/ThrowableObject.h"

#include "engine/core/World.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(ThrowableObject);

namespace {
// Below every level's floor: the object has fallen out.
constexpr float kFallenOutY = -10.0f;
}  // namespace

void ThrowableObject::OnCreate() { initPos = Vec2(transform().position()); }

void ThrowableObject::StartMove(MoveTrapDirection moveTrapDirection, float newSpeed) {
  if (auto v = StraightDirectionVector(moveTrapDirection)) direction = *v;
  ableToMove = true;
  speed = newSpeed;
}

void ThrowableObject::ReturnToIniPos() {
  ableToMove = false;
  // initPos holds only x and y, so the object comes back at depth 0.
  transform().SetPosition({initPos.x, initPos.y, 0});
}

void ThrowableObject::OnUpdate() {
  if (!ableToMove) return;
  // Scaled by frame time to keep the speed even: at speed 5, a frame of 0.02 s moves it 0.1 units.
  const Vec2 step = direction * (world().clock().deltaTime * speed);
  transform().Translate({step.x, step.y, 0});
  if (transform().position().y < kFallenOutY) ReturnToIniPos();
}

void ThrowableObject::Fields(FieldVisitor& v) {
  v("ableToMove", ableToMove);
  v("speed", speed);
  v("direction", direction);
  v("initPos", initPos);
}
