// One frame of a crowded level: 200 awake enemies running their states (skeletons patrolling,
// bats chasing, Medusa heads waving, turrets waiting for a clear screen) and 500 enemy
// projectiles in flight, on real physics, with the shipped templates.
#include <benchmark/benchmark.h>

#include "enemies/BatController.h"
#include "enemies/BulletRainState.h"
#include "enemies/EnemyBehaviour.h"
#include "enemies/ProjectileBehaviour.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kSkeletons = 100;
constexpr int kBats = 60;
constexpr int kMedusas = 30;
constexpr int kTurrets = 10;
constexpr int kProjectiles = 500;

/// The shipped projectile flying along the level, half of them each way, for as long as the
/// benchmark runs.
void Projectile(World& world, int i) {
  const float x = static_cast<float>(i % 50) * 4 - 100, y = 4 + static_cast<float>(i / 50);
  auto* p = world.Instantiate("Enemies/Projectile", {x, y, 0})->GetComponent<ProjectileBehaviour>();
  p->StopAllSequences();  // its lifetime
  p->Shoot({i % 2 ? 3.0f : -3.0f, 0});
}

void BuildLevel(World& world) {
  Entity& floor = world.CreateEntity("Floor");
  floor.SetTag("Ground");
  floor.SetLayer(Layers::NameToLayer("Ground"));
  floor.transform().SetLocalPosition({0, -0.5f, 0});
  floor.AddComponent<BoxCollider2D>().size = {500, 1};
  Entity* guy = world.Instantiate("Player/Guy", {0, 0, 0});
  guy->GetComponent<Rigidbody2D>()->SetSimulated(false);  // a bystander: his death would put everyone to sleep

  auto wake = [](Entity* e) { e->GetComponent<EnemyBehaviour>()->AwakeEnemy(); };
  for (int i = 0; i < kSkeletons; ++i) {
    // Each skeleton patrols between two walls 5 units apart.
    wake(world.Instantiate("Enemies/Skeleton", {static_cast<float>(i) * 5 - 250, 0, 0}, {0, i % 2 ? 180.0f : 0, 0}));
    Entity& wall = world.CreateEntity("Wall");
    wall.SetLayer(Layers::NameToLayer("Ground"));
    wall.transform().SetLocalPosition({static_cast<float>(i) * 5 - 247.5f, 1, 0});
    wall.AddComponent<BoxCollider2D>().size = {0.5f, 2};
  }
  for (int i = 0; i < kBats; ++i) {
    wake(world.Instantiate("Enemies/Bat", {static_cast<float>(i) * 3 - 90, 12, 0}, {0, 180, 0}));
  }
  for (int i = 0; i < kMedusas; ++i) {
    wake(world.Instantiate("Enemies/MedusaHead", {static_cast<float>(i) * 6 - 90, 20, 0}, {0, 180, 0}));
  }
  // Turrets whose volley is over, each counting the scene's projectiles every frame.
  for (int i = 0; i < kTurrets; ++i) {
    Entity& turret = world.CreateEntity("Turret");
    turret.transform().SetLocalPosition({static_cast<float>(i) * 10 - 50, 30, 0});
    auto& owner = turret.AddComponent<Bat::BatController>();
    turret.AddComponent<BulletRainState>().shootRounds = 0;
    owner.AwakeEnemy();
  }
  for (int i = 0; i < kProjectiles; ++i) Projectile(world, i);
}

void EnemiesFrame(benchmark::State& state) {
  Log::SetQuiet(true);
  Random::Seed(1);
  World world;
  world.AddSystem<PhysicsSystem>(world);
  world.AddSystem<InputSystem>(world, InputSystem::Mode::Scripted);
  world.AddSystem<AudioSystem>(world, AudioBackend::None);
  BuildLevel(world);
  for (int i = 0; i < 60; ++i) world.Frame(kDt);  // wake-ups done, turrets counting
  for (auto _ : state) world.Frame(kDt);
  int awake = 0;
  for (EnemyBehaviour* e : world.FindObjectsOfType<EnemyBehaviour>()) awake += e->enemyIsAwake;
  state.counters["awake"] = awake;
  state.counters["projectiles"] = ProjectileBehaviour::LiveCount(world);
}
BENCHMARK(EnemiesFrame)->Unit(benchmark::kMillisecond);

}  // namespace
