/*
 * Shared firing and finishing for projectile attacks. A derived sequence calls Fire for its shots
 * and then Finish, which either reports after stateExitTime or hands over to OnUpdateState, which
 * reports once the live projectile count is zero.
 */
#include "enemies/ProjectileAttackState.h"

#include "enemies/EnemyBehaviour.h"
#include "enemies/ProjectileBehaviour.h"
#include "engine/core/Log.h"
#include "engine/core/TemplatePart.h"
#include "engine/core/World.h"
#include "presentation/AudioManager.h"

using namespace engine;

void ProjectileAttackState::OnUpdateState() {
  if (!checkNumberOfProjectiles) return;
  projectilesNumber = ProjectileBehaviour::LiveCount(world());
  if (projectilesNumber == 0 && enemyBehaviour) enemyBehaviour->StateFinished();
}

const Transform& ProjectileAttackState::Pivot() const {
  const Entity* origin = pivot.get();
  return origin ? origin->transform() : transform();
}

ProjectileBehaviour* ProjectileAttackState::Fire(Vec2 velocity) {
  if (!firePrefab) return nullptr;
  const std::uint64_t frame = world().clock().frameCount;
  // The first shot of a new frame restarts the count.
  if (frame != shotFrame_) {
    shotFrame_ = frame;
    shotsInFrame_ = 0;
  }
  if (shotsInFrame_ >= kMaxShotsPerFrame) {
    // The increment takes the count past the limit on the first refusal, so the error is logged
    // once per frame however many shots follow.
    if (shotsInFrame_++ == kMaxShotsPerFrame) {
      Log::Error(entity().Path() + ": " + TypeName() + " fires more than " + std::to_string(kMaxShotsPerFrame) +
                 " projectiles in one frame; the rest of this frame's are dropped");
    }
    return nullptr;
  }
  ++shotsInFrame_;
  Entity* shot = world().Instantiate(*firePrefab, Pivot().position());
  if (!shot) return nullptr;
  auto* projectile = PartOf<ProjectileBehaviour>(*shot, *firePrefab, *this, "firePrefab", "ProjectileBehaviour");
  if (!projectile) {
    // An instance without the projectile part can't be launched, so it is removed instead of being
    // left in the scene.
    world().Destroy(*shot);
    return nullptr;
  }
  projectile->Shoot(velocity);
  if (launchSfx) AudioManager::instance()->PlaySfx(launchSfx);
  return projectile;
}

Sequence ProjectileAttackState::Finish() {
  if (stateExitTime > 0) {
    co_await Wait(stateExitTime);
    if (enemyBehaviour) enemyBehaviour->StateFinished();
  } else {
    // Derived states clear this on entry; left set from an earlier attack, it could report
    // completion before the first new shot.
    checkNumberOfProjectiles = true;
  }
}

void ProjectileAttackState::Fields(FieldVisitor& v) {
  EnemyState::Fields(v);
  v("pivot", pivot);
  v("firePrefab", firePrefab);
  v("shootForce", shootForce);
  v("launchSfx", launchSfx);
  v("checkNumberOfProjectiles", checkNumberOfProjectiles);
  v("projectilesNumber", projectilesNumber);
}
