/*
 * Places the rig on the tagged target at the start, then smooths it toward the target's clamped
 * position late in each frame, leaving its depth alone. The target is looked up anew every time,
 * so one that appears later is picked up.
 */
#include "presentation/CameraFollow.h"

#include <algorithm>

#include "engine/core/World.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(CameraFollow);

Vec2 CameraFollow::Goal(const Entity& target) const {
  // The offset comes before the clamp, so the bounds limit the rig, not the target: y 999 plus 2
  // gives 1000 with the default bounds. Each minimum must not exceed its maximum.
  const Vec2 p = Vec2(target.transform().position()) + offset;
  return {std::clamp(p.x, boundsMin.x, boundsMax.x), std::clamp(p.y, boundsMin.y, boundsMax.y)};
}

void CameraFollow::OnStart() {
  // Start on the target rather than glide in from wherever the scene put the rig.
  if (Entity* target = world().FindWithTag(targetTag)) {
    const Vec2 goal = Goal(*target);
    transform().SetPosition({goal.x, goal.y, transform().position().z});
  }
}

void CameraFollow::OnLateUpdate() {
  Entity* target = world().FindWithTag(targetTag);
  if (!target) return;
  const Vec2 goal = Goal(*target);
  const Vec3 p = transform().position();
  transform().SetPosition(
      SmoothDamp(p, {goal.x, goal.y, p.z}, velocity_, smoothTime, world().clock().deltaTime));
}

void CameraFollow::Fields(FieldVisitor& v) {
  v("targetTag", targetTag);
  v("offset", offset);
  v("smoothTime", smoothTime);
  v("boundsMin", boundsMin);
  v("boundsMax", boundsMax);
}
