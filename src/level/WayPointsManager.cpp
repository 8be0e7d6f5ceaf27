/*
 * Hands out the positions of the child entities, in order or at random. The component keeps no
 * state of its own: the place on the path and the lap flags live in the caller's WayPointProgress.
 */
#include "level/WayPointsManager.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(WayPointsManager);

void WayPointsManager::OnCreate() {
  if (entity().children().empty()) {
    Log::Error("WayPointsManager on '" + entity().Path() + "' has no child waypoints; movers on it stay at (0, 0)");
  }
}

Vec2 WayPointsManager::PointAt(int child) const {
  const auto& points = entity().children();
  // Must come before the indexing, which has no range check: on an empty path every child number
  // gives the origin.
  if (points.empty()) return {0, 0};
  return Vec2(points[static_cast<std::size_t>(child)]->transform().position());
}

Vec2 WayPointsManager::GetNextPoint(WayPointProgress& progress) const {
  const int count = static_cast<int>(entity().children().size());
  // The lap closes one call after the wrap. With 3 points, the fourth call hands out the first
  // point again and sets waitLoop, the fifth sets closeLoop, and the seventh wraps and clears it.
  if (progress.waitLoop && !progress.closeLoop && progress.indexPoint == 1) {
    progress.closeLoop = true;
    progress.waitLoop = false;
  }
  if (progress.indexPoint >= count) {
    progress.indexPoint = 0;
    progress.waitLoop = true;
  }
  const int handedOut = progress.indexPoint;
  progress.indexPoint = handedOut + 1;
  // With a single point the lap closes and reopens in one call, so it is never seen closed.
  if (progress.waitLoop && handedOut == 0 && progress.closeLoop) progress.closeLoop = false;
  return PointAt(handedOut);
}

Vec2 WayPointsManager::GetRandomPoint() const {
  return PointAt(Random::Range(0, static_cast<int>(entity().children().size())));
}
