#include "level/MoveTrap.h"

#include <glm/geometric.hpp>

#include "engine/core/World.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(MoveTrap);

namespace {
constexpr float kArrivalDistance = 0.1f;
// A trap that overshot its start on the way back would otherwise travel forever.
constexpr float kRunawayDistance = 300.0f;
}  // namespace

void MoveTrap::OnCreate() { initPos = Vec2(transform().position()); }

void MoveTrap::StartMove(MoveTrapDirection moveTrapDirection, float newSpeed) {
  if (auto v = DirectionVector(moveTrapDirection)) direction = *v;
  ableToMove = true;
  speed = newSpeed;
}

void MoveTrap::StopAfter(float delay) { StartSequence(_StopAfter(delay)); }

void MoveTrap::ReturnMove(float newReturnDelay, float newReturnSpeed) {
  returnDelay = newReturnDelay;
  returnSpeed = newReturnSpeed;
  StartSequence(_ReturnMove());
}

Sequence MoveTrap::_StopAfter(float delay) {
  co_await Wait(delay);
  ableToMove = false;
}

Sequence MoveTrap::_ReturnMove() {
  co_await Wait(returnDelay);
  // A trap already stopped stays stopped: only the stored run is reversed.
  direction = -direction;
  speed = returnSpeed;
  returnToOriginalPosition = true;
}

void MoveTrap::OnUpdate() {
  if (!ableToMove) return;
  const float distance = glm::distance(initPos, Vec2(transform().position()));
  if (returnToOriginalPosition && distance < kArrivalDistance) ableToMove = false;
  if (distance > kRunawayDistance) ableToMove = false;
  // The step of the stopping frame is still taken; the trap stands still from the next one.
  const float step = world().clock().deltaTime * speed;
  transform().Translate({direction.x * step, direction.y * step, 0});
}

void MoveTrap::Fields(FieldVisitor& v) {
  v("ableToMove", ableToMove);
  v("returnDelay", returnDelay);
  v("speed", speed);
  v("returnSpeed", returnSpeed);
  v("direction", direction);
  v("returnToOriginalPosition", returnToOriginalPosition);
  v("initPos", initPos);
}
