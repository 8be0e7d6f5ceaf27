// One frame of the physics sandbox with 300 objects spawned from its list (every kind in turn,
// piled up in the room) and the ragdoll standing beside them, as the game runs it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Ads.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Dropdown.h"
#include "game/ScenePortal.h"
#include "special/InstantiateObject.h"

using namespace engine;

namespace {

constexpr int kSpawned = 300;
constexpr float kDt = 1.0f / 60.0f;

std::vector<std::string> BuildList() {
  std::string error;
  const auto text = Assets::ReadText("build.json", error);
  std::vector<std::string> scenes;
  if (text) {
    for (const auto& s : nlohmann::json::parse(*text)["scenes"]) scenes.push_back(s.get<std::string>());
  }
  return scenes;
}

void SandboxFrame(benchmark::State& state) {
  Log::SetQuiet(true);
  const auto folder = std::filesystem::temp_directory_path() / ("riffrun-special-bench-" + std::to_string(getpid()));
  Platform::SetDataFolder(folder.string());
  Ads::Set(nullptr);
  {
    World world;
    world.SetBuildList(BuildList());
    world.AddSystem<InputSystem>(world, InputSystem::Mode::Scripted);
    world.AddSystem<PhysicsSystem>(world);
    world.AddSystem<AudioSystem>(world, AudioBackend::None);
    if (!world.LoadScene("Level30")) {
      state.SkipWithError("Level30 does not load");
      return;
    }
    InstantiateObject* panel = world.FindObjectOfType<InstantiateObject>();
    Dropdown* list = panel ? panel->objectSelectionDropdown.get() : nullptr;
    if (!list) {
      state.SkipWithError("Level30 has no spawn panel");
      return;
    }
    // The pile can shove the ragdoll into a portal; the measure is of the sandbox, not a load.
    for (ScenePortal* portal : world.FindObjectsOfType<ScenePortal>()) portal->Desactivate();
    world.Frame(kDt);
    panel->spawnButtonDelay = 0;
    for (int i = 0; i < kSpawned; ++i) {
      list->SetValue(i % static_cast<int>(list->options.size()));
      panel->InstantiateSelectedObject();
      world.Frame(kDt);  // one spawn a frame, the shortest cool-down
    }
    for (int i = 0; i < 600; ++i) world.Frame(kDt);  // ten seconds for the pile to settle
    for (auto _ : state) world.Frame(kDt);
    if (world.activeScene() != "Level30" || !panel->spawnObjectParent) {
      state.SkipWithError("the sandbox was left");
      return;
    }
    state.counters["spawned"] = static_cast<double>(panel->spawnObjectParent->children().size());
    const auto bodies = world.FindObjectsOfType<Rigidbody2D>();
    state.counters["bodies"] = static_cast<double>(bodies.size());
    state.counters["awake"] = static_cast<double>(std::count_if(bodies.begin(), bodies.end(), [](const Rigidbody2D* b) {
      return b->bodyType() == RigidbodyType2D::Dynamic && b->IsAwake();
    }));
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(SandboxFrame)->Unit(benchmark::kMillisecond);

}  // namespace
