#pragma once
// Times loading one scene over and over in a world with the systems a scene needs.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"

inline void LoadSceneRepeatedly(benchmark::State& state, const std::string& scene) {
  engine::World world;
  world.AddSystem<engine::PhysicsSystem>(world);
  world.AddSystem<engine::AudioSystem>(world, engine::AudioBackend::None);
  for (auto _ : state) {
    if (!world.LoadScene(scene)) {
      state.SkipWithError("the scene does not load");
      break;
    }
    // Copies of the persistent services the scene brings go at the end of the next frame.
    state.PauseTiming();
    world.Frame(1.0f / 60.0f);
    state.ResumeTiming();
  }
}
