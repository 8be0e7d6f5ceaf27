/*
 * Steers an entity along the points handed out by a WayPointsManager, with `progress` holding its
 * place on the path. OnUpdate moves toward `currentPosition` while `active` is set; on arrival it
 * takes the next point and then either pauses through StartDelay or, after an externally started
 * lap, switches itself off until Activate is called again.
 */
#include "level/FollowWayPoints.h"

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Methods.h"
#include "engine/core/World.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(FollowWayPoints);
RIFFRUN_METHOD(FollowWayPoints, Activate);

namespace {
constexpr float kArrivalDistance = 0.1f;
}  // namespace

void FollowWayPoints::OnCreate() {
  if (!wayPointsManager) {
    Log::Error("FollowWayPoints on '" + entity().Path() + "': field 'wayPointsManager' is not set; it stays put");
    return;
  }
  if (!activateExternaly) StartSequence(StartActivation());
}

void FollowWayPoints::TakeNextPoint() {
  if (WayPointsManager* path = wayPointsManager.get()) currentPosition = path->GetNextPoint(progress);
}

void FollowWayPoints::Activate() {
  if (!wayPointsManager) return;
  TakeNextPoint();
  active = true;
}

Sequence FollowWayPoints::StartActivation() {
  // The target is chosen before the wait, so it is in place when `active` lets OnUpdate move.
  TakeNextPoint();
  co_await Wait(activationDelay);
  active = true;
}

Sequence FollowWayPoints::StartDelay() {
  // Switched off during the pause, so OnUpdate can't count the same arrival again and skip a
  // point.
  active = false;
  co_await Wait(delayBetwenPoints);
  active = true;
}

void FollowWayPoints::OnUpdate() {
  WayPointsManager* path = wayPointsManager.get();
  if (!active || !path) return;
  const Vec2 here(transform().position());
  // Being farther away than the arrival distance also means the difference is never zero, which
  // normalize needs.
  if (glm::distance(here, currentPosition) > kArrivalDistance) {
    const Vec2 step = glm::normalize(currentPosition - here) * (speed * world().clock().deltaTime);
    // Along the entity's own axes, like any self-relative move; the same as world axes unrotated.
    transform().Translate(transform().rotation() * Vec3(step, 0));
    return;
  }
  TakeNextPoint();
  // Checked after the next point is taken, since that call is what advances `progress`.
  if (progress.LoopClosed() && activateExternaly) {
    active = false;
    progress.Restart();
  } else {
    StartSequence(StartDelay());
  }
}

void FollowWayPoints::Fields(FieldVisitor& v) {
  v("activateExternaly", activateExternaly);
  v("activationDelay", activationDelay, FieldRange::AtLeast(0));
  v("delayBetwenPoints", delayBetwenPoints, FieldRange::AtLeast(0));
  v("speed", speed);
  v("wayPointsManager", wayPointsManager);
  v("currentPosition", currentPosition);
  v("active", active);
  v("indexPoint", progress.indexPoint);
  v("closeLoop", progress.closeLoop);
  v("waitLoop", progress.waitLoop);
}
