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
  if (points.empty()) return {0, 0};
  return Vec2(points[static_cast<std::size_t>(child)]->transform().position());
}

Vec2 WayPointsManager::GetNextPoint() {
  const int count = static_cast<int>(entity().children().size());
  if (waitLoop && !closeLoop && indexPoint == 1) {
    closeLoop = true;
    waitLoop = false;
  }
  if (indexPoint >= count) {
    indexPoint = 0;
    waitLoop = true;
  }
  const Vec2 point = PointAt(indexPoint);
  const int handedOut = indexPoint;
  indexPoint = handedOut + 1;
  // With a single point the lap closes and reopens in one call, so it is never seen closed.
  if (waitLoop && handedOut == 0 && closeLoop) closeLoop = false;
  return point;
}

void WayPointsManager::Restart() {
  indexPoint = 0;
  closeLoop = false;
  waitLoop = false;
}

Vec2 WayPointsManager::GetRandomPoint() const {
  return PointAt(Random::Range(0, static_cast<int>(entity().children().size())));
}

void WayPointsManager::Fields(FieldVisitor& v) {
  v("indexPoint", indexPoint);
  v("closeLoop", closeLoop);
  v("waitLoop", waitLoop);
}
