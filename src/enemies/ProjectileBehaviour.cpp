/*
 * Moves an enemy projectile by its force every frame until it leaves the screen or its time runs
 * out. Shoot sets rotation and force before the subclass hook runs, so the hook can rely on both.
 * Each projectile joins a per-world list that LiveCount walks.
 */
#include "enemies/ProjectileBehaviour.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(ProjectileController);

namespace {
constexpr float kDegreesPerRadian = 57.29578f;
}

void ProjectileBehaviour::JoinLists() { world().Live<ProjectileBehaviour>().Add(*this, live_); }

// Projectiles being destroyed or inactive stay out of the count, so they cannot hold up an attack
// waiting for a clear screen.
int ProjectileBehaviour::LiveCount(World& world) {
  int count = 0;
  for (const ProjectileBehaviour* p : world.Live<ProjectileBehaviour>().Items()) {
    const Entity& e = p->entity();
    count += !p->isDestroying() && !e.isDestroying() && e.activeInHierarchy();
  }
  return count;
}

void ProjectileBehaviour::OnCreate() {
  if (aliveDuration > 0) StartSequence(StartDestruction());
}

void ProjectileBehaviour::SetAliveDuration(float duration) {
  if (duration <= 0) return;
  aliveDuration = duration;
  StartSequence(StartDestruction());
}

void ProjectileBehaviour::Shoot(Vec2 velocity) {
  // A velocity of (0, 12) gives 90 degrees.
  transform().SetEulerAngles({0, 0, std::atan2(velocity.y, velocity.x) * kDegreesPerRadian});
  force = velocity;
  OnAwakeProjectile();
}

void ProjectileBehaviour::Move(Vec2 velocity) {
  const float dt = world().clock().deltaTime;
  transform().Translate({velocity.x * dt, velocity.y * dt, 0});
}

void ProjectileBehaviour::OnUpdate() { Move(force); }

void ProjectileBehaviour::OnInvisible() {
  Log::Info("OnInvisible HH");
  world().Destroy(entity());
}

// Only running out of time explodes; OnInvisible removes the entity without an effect.
Sequence ProjectileBehaviour::StartDestruction() {
  co_await Wait(aliveDuration);
  if (explosionPrefab) world().Instantiate(*explosionPrefab, transform().position());
  world().Destroy(entity());
}

void ProjectileBehaviour::Fields(FieldVisitor& v) {
  v("explosionPrefab", explosionPrefab);
  v("aliveDuration", aliveDuration);
  v("force", force);
}
