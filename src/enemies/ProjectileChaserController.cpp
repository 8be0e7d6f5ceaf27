/*
 * Steers a projectile towards a tagged entity that is looked up once, at launch. Each frame it
 * aims afresh and moves at the length of its force, until it comes within reach or the target is
 * lost.
 */
#include "enemies/ProjectileChaserController.h"

#include "enemies/Vectors.h"
#include "engine/core/World.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(ProjectileChaserController);

namespace {
constexpr float kReachDistance = 0.2f;
constexpr double kLostTargetSeconds = 2;
}  // namespace

void ProjectileChaserController::OnAwakeProjectile() { target = world().FindWithTag(targetTagName); }

void ProjectileChaserController::OnUpdate() {
  const float pace = glm::length(force);
  Entity* chased = target.get();
  if (!chased || chased->isDestroying()) {
    // The flag lets one countdown start, not one per frame without a target.
    if (!destroy) {
      destroy = true;
      StartSequence(StartDestroy());
    }
    // Keeps the last heading; while direction is still zero the projectile stays in place.
    Move(Normalised(direction) * pace);
    return;
  }
  direction = Vec2(chased->transform().position()) - Vec2(transform().position());
  // An offset of (3, 4) at pace 10 moves by (6, 8) per second.
  Move(Normalised(direction) * pace);
  if (glm::distance(Vec2(transform().position()), Vec2(chased->transform().position())) < kReachDistance) {
    DestroyProjectile();
  }
}

void ProjectileChaserController::DestroyProjectile() {
  if (explosionPrefab) world().Instantiate(*explosionPrefab, transform().position());
  world().Destroy(entity());
}

Sequence ProjectileChaserController::StartDestroy() {
  co_await Wait(kLostTargetSeconds);
  DestroyProjectile();
}

void ProjectileChaserController::Fields(FieldVisitor& v) {
  ProjectileBehaviour::Fields(v);
  v("targetTagName", targetTagName);
  v("speed", speed);
  v("target", target);
  v("destroy", destroy);
  v("direction", direction);
}
