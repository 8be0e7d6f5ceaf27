// The engine core under the loads a level puts on it: a frame over many updating components,
// many timed sequences waking in one frame, a burst of effects spawned from a template and
// cleared again, and the load of the biggest scene of the build list. Each of the first three is
// meant to fit in 1 ms of one core, a scene load in 10 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "SceneLoads.h"

using namespace engine;

namespace {

constexpr int kEntities = 10000;
constexpr int kSequences = 10000;
constexpr int kSpawns = 1000;
constexpr float kDt = 1.0f / 60.0f;

/// A typical per-frame behaviour: reads its transform and moves a little.
class Drifter : public Component {
  RIFFRUN_COMPONENT(Drifter)
 public:
  void OnUpdate() override {
    Vec3 p = transform().localPosition();
    p.x += speed * world().clock().deltaTime;
    transform().SetLocalPosition(p);
  }
  float speed = 1;
};

/// Owns sequences that each wake once a frame.
class Ticker : public Component {
  RIFFRUN_COMPONENT(Ticker)
 public:
  Sequence EveryFrame() {
    for (;;) {
      co_await NextFrame();
      ++wakes;
    }
  }
  long long wakes = 0;
};

void FrameOfUpdatingEntities(benchmark::State& state) {
  Log::SetQuiet(true);
  World world;
  for (int i = 0; i < kEntities; ++i) {
    Entity& e = world.CreateEntity("Drifter");
    e.transform().SetLocalPosition({static_cast<float>(i), 0, 0});
    e.AddComponent<Drifter>().speed = static_cast<float>(i % 7);
  }
  world.Frame(kDt);  // the starts
  for (auto _ : state) world.Frame(kDt);
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(FrameOfUpdatingEntities)->Name("Frame/10000UpdatingEntities")->Unit(benchmark::kMicrosecond);

void ResumeWaitingSequences(benchmark::State& state) {
  Log::SetQuiet(true);
  World world;
  Ticker& ticker = world.CreateEntity("Ticker").AddComponent<Ticker>();
  for (int i = 0; i < kSequences; ++i) ticker.StartSequence(ticker.EveryFrame());
  world.Frame(kDt);
  for (auto _ : state) world.Frame(kDt);
  benchmark::DoNotOptimize(ticker.wakes);
  state.SetItemsProcessed(state.iterations() * kSequences);
}
BENCHMARK(ResumeWaitingSequences)->Name("Sequences/Resume10000")->Unit(benchmark::kMicrosecond);

void SpawnAndClearFromTemplate(benchmark::State& state) {
  Log::SetQuiet(true);
  World world;
  std::vector<Entity*> spawned;
  spawned.reserve(kSpawns);
  for (auto _ : state) {
    for (int i = 0; i < kSpawns; ++i) {
      spawned.push_back(world.Instantiate("FX/BulletExplosion", {static_cast<float>(i % 50), static_cast<float>(i / 50), 0}));
    }
    for (Entity* e : spawned) {
      if (e) world.Destroy(*e);
    }
    spawned.clear();
    world.Frame(kDt);  // the destructions happen at the end of the frame
  }
  state.SetItemsProcessed(state.iterations() * kSpawns);
}
BENCHMARK(SpawnAndClearFromTemplate)->Name("Template/SpawnAndClear1000")->Unit(benchmark::kMicrosecond);

/// The size on disk of a scene: its file and the map it names, where the layout of a level lives.
std::uintmax_t SceneSize(const std::string& name) {
  std::error_code ec;
  std::uintmax_t size = std::filesystem::file_size(Assets::Path("scenes/" + name + ".json"), ec);
  if (ec) return 0;
  std::string error;
  const auto text = Assets::ReadText("scenes/" + name + ".json", error);
  if (!text) return size;
  const nlohmann::json scene = nlohmann::json::parse(*text, nullptr, false);
  if (scene.is_object() && scene.contains("map") && scene["map"].is_string()) {
    const std::uintmax_t map = std::filesystem::file_size(Assets::Path(scene["map"].get<std::string>()), ec);
    if (!ec) size += map;
  }
  return size;
}

/// The build list's biggest scene, map included.
std::string LargestScene() {
  std::string error;
  const auto text = Assets::ReadText("build.json", error);
  if (!text) return {};
  const nlohmann::json list = nlohmann::json::parse(*text, nullptr, false);
  if (list.is_discarded() || !list.contains("scenes")) return {};
  std::string largest;
  std::uintmax_t largestSize = 0;
  for (const auto& entry : list["scenes"]) {
    if (!entry.is_string()) continue;
    const std::string name = entry.get<std::string>();
    const std::uintmax_t size = SceneSize(name);
    if (size > largestSize) {
      largest = name;
      largestSize = size;
    }
  }
  return largest;
}

void LoadLargestScene(benchmark::State& state) {
  Log::SetQuiet(true);
  const std::string scene = LargestScene();
  if (scene.empty()) {
    state.SkipWithError("no scene in the build list");
    return;
  }
  LoadSceneRepeatedly(state, scene);
  state.SetLabel(scene);
}
BENCHMARK(LoadLargestScene)->Name("Scene/LoadLargest")->Unit(benchmark::kMillisecond);

}  // namespace
