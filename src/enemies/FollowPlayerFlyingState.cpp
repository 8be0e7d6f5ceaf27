/*
 * Steers a flyer towards its hover point. Each update first measures the way there, then moves
 * along it if the distance exceeds maxDistance, and last stores the direction so the next update
 * can notice a change of side. Such a change starts a delayed turn.
 */
#include "enemies/FollowPlayerFlyingState.h"

#include "enemies/Vectors.h"
#include "engine/core/World.h"
#include "player/GuyController.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(FollowPlayerFlyingState);

namespace {
constexpr double kTurnDelay = 0.4;
}

void FollowPlayerFlyingState::OnUpdateState() {
  // Without a Guy the flyer carries on towards where he was last seen.
  if (GuyController* guy = GuyController::instance()) Aim(Vec2(guy->transform().position()));
  if (distance > maxDistance) {
    // Normalising keeps the pace independent of distance: speed 10 over a 0.02 s frame moves 0.2
    // units.
    const Vec2 step = Normalised(direction) * (speed * world().clock().deltaTime);
    transform().Translate({step.x, step.y, 0});
  }
  lastDirection = direction;
}

void FollowPlayerFlyingState::Aim(Vec2 guyPosition) {
  const bool facingRight = transform().eulerAngles().y == 0;
  // Facing right, an offset of (3, 2) becomes (-3, 2), which keeps the hover point behind the
  // flyer's facing.
  _offset = facingRight ? Vec2(-offset.x, offset.y) : offset;
  const Vec2 target = guyPosition + _offset;
  const Vec2 position(transform().position());
  direction = target - position;
  // The flag allows one pending turn at a time.
  if (Sign(direction.x) != Sign(lastDirection.x) && !startChangeFacing) {
    startChangeFacing = true;
    StartSequence(StartDChangeDirection());
  }
  distance = glm::distance(target, position);
}

// The delay keeps a flyer from flickering round while the Guy jumps back and forth under it.
Sequence FollowPlayerFlyingState::StartDChangeDirection() {
  co_await Wait(kTurnDelay);
  // Reads the direction after the wait, so a Guy who has crossed back by then leaves the facing
  // unchanged.
  transform().SetEulerAngles(direction.x > 0 ? Vec3(0, 0, 0) : Vec3(0, 180, 0));
  startChangeFacing = false;
}

void FollowPlayerFlyingState::Fields(FieldVisitor& v) {
  EnemyState::Fields(v);
  v("speed", speed);
  v("offset", offset);
  v("maxDistance", maxDistance);
  v("distance", distance);
  v("direction", direction);
  v("lastDirection", lastDirection);
  v("_offset", _offset);
  v("startChangeFacing", startChangeFacing);
}
