// A heavy fight's frame: 500 enemy projectiles in flight over a floor holding the remains of 30
// deaths, each with its parts and its settled splats. The frame alone, and the frame drawn.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "enemies/ProjectileBehaviour.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/RenderSystem.h"
#include "level/BloodSplat.h"
#include "player/PlayerDeadBody.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kProjectiles = 500;

struct Fight {
  World world;
  std::unique_ptr<Display> display;
  int splats = 0;

  Fight() {
    Log::SetQuiet(true);
    Random::Seed(3);
    std::string error;
    display = Display::Open({1280, 720, true, false, ""}, error);
    world.AddSystem<PhysicsSystem>(world);
    world.AddSystem<AudioSystem>(world, AudioBackend::None);
    world.AddSystem<RenderSystem>(world, *display);
    Entity& camera = world.CreateEntity("Camera");
    camera.transform().SetPosition({0, 8, -10});
    camera.AddComponent<Camera>().orthographicSize = 11.25f;  // 40 x 22.5 units in view

    Entity& floor = world.CreateEntity("Floor");
    floor.SetTag("Ground");
    floor.SetLayer(Layers::NameToLayer("Ground"));
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider2D>().size = {200, 1};

    // The deaths, one after another along the floor, then time for the blood to settle.
    for (int i = 0; i < PlayerDeadBody::kMaxBodies; ++i) {
      world.Instantiate("Player/DeadBody", {-18.0f + 1.2f * static_cast<float>(i), 0.6f, 0});
      for (int f = 0; f < 6; ++f) world.Frame(kDt);
    }
    for (int f = 0; f < 240; ++f) world.Frame(kDt);
    splats = static_cast<int>(world.FindObjectsOfType<BloodSplat>().size());

    // Projectiles drifting slowly in every direction, so they stay in view and alive.
    Entity& holder = world.CreateEntity("Held");
    holder.SetActive(false);
    for (int i = 0; i < kProjectiles; ++i) {
      const float x = -16.0f + 32.0f * static_cast<float>(i % 25) / 24.0f;
      const float y = 1.0f + 14.0f * static_cast<float>(i / 25) / 19.0f;
      Entity* e = world.Instantiate("Enemies/Projectile", {x, y, 0}, {}, &holder);
      auto* projectile = e->GetComponent<ProjectileBehaviour>();
      projectile->aliveDuration = -1;  // before creation: no timed end
      e->SetParent(nullptr);
      const float angle = 0.37f * static_cast<float>(i);
      projectile->Shoot({0.02f * std::cos(angle), 0.02f * std::sin(angle)});
    }
    world.Frame(kDt);
  }
};

void Report(benchmark::State& state, Fight& fight) {
  state.counters["projectiles"] = static_cast<double>(fight.world.FindObjectsOfType<ProjectileBehaviour>().size());
  state.counters["bodies"] = static_cast<double>(fight.world.FindObjectsOfType<PlayerDeadBody>().size());
  state.counters["splats"] = fight.splats;
}

void BM_CombatFrame(benchmark::State& state) {
  Fight fight;
  for (auto _ : state) fight.world.Frame(kDt);
  Report(state, fight);
}
BENCHMARK(BM_CombatFrame)->Unit(benchmark::kMillisecond);

void BM_CombatFrameDrawn(benchmark::State& state) {
  Fight fight;
  for (auto _ : state) {
    fight.world.Frame(kDt);
    fight.world.Render();
  }
  Report(state, fight);
  const RenderSystem::Stats& drawn = fight.world.GetSystem<RenderSystem>()->stats();
  state.counters["quads"] = drawn.quads;
  state.counters["batches"] = drawn.batches;
}
BENCHMARK(BM_CombatFrameDrawn)->Unit(benchmark::kMillisecond);

}  // namespace
