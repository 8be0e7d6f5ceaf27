// The cold level load: the first scene a fresh process loads, every asset it names read and
// decoded for it, up to its first drawn frame. Each load runs in a child forked from a process
// that has opened the display and built the world but loaded nothing, so none of the run's
// caches (atlases, sprites, maps, tilesets, templates and their prototypes, fonts, drawn
// text, sounds) holds anything yet and each child starts as cold as the game does. The warm
// reload of the biggest level is Scene/LoadLargest.
//
// bench/cold_load_profile.py runs this under perf and says where the time goes.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/GameStart.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

/// Loads the scene and draws its first frame; the seconds it took, or a negative number when
/// the scene does not load.
double LoadAndDrawFirstFrame(Application& app) {
  const auto start = std::chrono::steady_clock::now();
  if (!app.LoadFirstScene([](World& world) { OnGameStarted(world, false); })) return -1;
  app.world().Frame(1.0f / 60.0f);
  app.world().Render();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// One cold load in a forked child; the seconds it took, negative when it failed.
double ColdLoadInChild(Application& app) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    const double seconds = LoadAndDrawFirstFrame(app);
    const bool sent = write(pipeEnds[1], &seconds, sizeof seconds) == sizeof seconds;
    // No destructors: the parent's world and display are the child's copies.
    _exit(sent ? 0 : 1);
  }
  close(pipeEnds[1]);
  double seconds = -1;
  if (child < 0 || read(pipeEnds[0], &seconds, sizeof seconds) != sizeof seconds) seconds = -1;
  close(pipeEnds[0]);
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  return seconds;
}

void ColdLoad(benchmark::State& state, const char* scene) {
  Log::SetQuiet(true);
  const fs::path data = fs::temp_directory_path() / ("riffrun-load-bench-" + std::to_string(getpid()));
  AppOptions options;
  options.headless = true;
  options.seed = 0;
  options.scene = scene;
  options.dataDir = data.string();
  {
    Application app(options);
    if (app.Open() != 0) {
      state.SkipWithError("the game does not start");
    } else {
      for (auto _ : state) {
        const double seconds = ColdLoadInChild(app);
        if (seconds < 0) {
          state.SkipWithError("the scene does not load");
          break;
        }
        state.SetIterationTime(seconds);
      }
    }
  }
  fs::remove_all(data);
}

BENCHMARK_CAPTURE(ColdLoad, Level1, "Level1")->Name("ColdLoad/Level1")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ColdLoad, Level20, "Level20")->Name("ColdLoad/Level20")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ColdLoad, MainScreen, "MainScreen")->Name("ColdLoad/MainScreen")->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
