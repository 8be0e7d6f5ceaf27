// Loading a level drawn in Tiled against loading the same level written out in its scene file:
// Level 9 as it was (fixtures/scenes/Level9Inline.json, tile rows and entities inline) and as its
// map (fixtures/maps/Level9Mapped.tmj, named by fixtures/scenes/Level9Mapped.json). The copies are
// frozen here so that the two stay the same level while the game's own Level 9 changes. A map
// should load no slower than its scene file did; it is read once a run (the first read apart).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/TiledMap.h"
#include "engine/core/World.h"
#include "SceneLoads.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

/// An assets folder of links to the game's, with the fixtures' scenes and maps beside the game's
/// tilesets.
class FixtureAssets {
 public:
  FixtureAssets() : game_(Assets::Root()), root_(fs::temp_directory_path() / ("riffrun-maps-bench-" + std::to_string(getpid()))) {
    fs::remove_all(root_);
    fs::create_directories(root_);
    for (const auto& entry : fs::directory_iterator(game_)) {
      const std::string name = entry.path().filename().string();
      if (name == "scenes" || name == "maps") continue;
      fs::create_symlink(entry.path(), root_ / name);
    }
    const fs::path fixtures = fs::path(RIFFRUN_BENCH_DIR) / "fixtures";
    fs::create_symlink(fixtures / "scenes", root_ / "scenes");
    fs::create_directories(root_ / "maps");
    for (const auto& entry : fs::directory_iterator(fixtures / "maps")) {
      fs::create_symlink(entry.path(), root_ / "maps" / entry.path().filename());
    }
    for (const auto& entry : fs::directory_iterator(fs::path(game_) / "maps")) {
      if (entry.path().extension() == ".tsj") fs::create_symlink(entry.path(), root_ / "maps" / entry.path().filename());
    }
    Assets::SetRoot(root_.string());
  }
  ~FixtureAssets() {
    Assets::SetRoot(game_);
    fs::remove_all(root_);
  }

 private:
  std::string game_;
  fs::path root_;
};

void LoadLevel(benchmark::State& state, const char* scene) {
  Log::SetQuiet(true);
  FixtureAssets assets;
  LoadSceneRepeatedly(state, scene);
}

/// A map is read once a run and shared; this is that first read (its tilesets already read).
void ReadMap(benchmark::State& state) {
  Log::SetQuiet(true);
  FixtureAssets assets;
  for (auto _ : state) {
    std::string error;
    auto map = TiledMap::Load("maps/Level9Mapped.tmj", error);
    if (!map) {
      state.SkipWithError(error.c_str());
      break;
    }
    benchmark::DoNotOptimize(map);
  }
}

BENCHMARK_CAPTURE(LoadLevel, SceneFile, "Level9Inline")->Name("Level9/FromSceneFile")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadLevel, Map, "Level9Mapped")->Name("Level9/FromMap")->Unit(benchmark::kMillisecond);
BENCHMARK(ReadMap)->Name("Level9/MapFirstRead")->Unit(benchmark::kMillisecond);

}  // namespace
