// The cold level load: the first scene a fresh process loads, every asset it names read and
// decoded for it, up to its first drawn frame. Each load runs in a child forked from a process
// that has opened the display and built the world but loaded nothing, so none of the run's
// caches (atlases, sprites, maps, tilesets, templates and their prototypes, fonts, drawn
// text, sounds) holds anything yet and each child starts as cold as the game does. The warm
// reload of the biggest level is Scene/LoadLargest.
//
// bench/cold_load_profile.py runs this under perf and says where the time goes.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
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

struct Took {
  double seconds = -1;  ///< negative when the scene did not load
  double cpuSeconds = 0;  ///< of the loading thread alone: what other work on the machine inflates least
  long pageFaults = 0;  ///< first touches of memory, the most of a cold start's system time
};

long PageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// Loads the scene and draws its first frame.
Took LoadAndDrawFirstFrame(Application& app) {
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = ThreadCpuSeconds();
  const long faultsStart = PageFaults();
  if (!app.LoadFirstScene([](World& world) { OnGameStarted(world, false); })) return {};
  app.world().Frame(1.0f / 60.0f);
  app.world().Render();
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), ThreadCpuSeconds() - cpuStart,
          PageFaults() - faultsStart};
}

/// One cold load in a forked child.
Took ColdLoadInChild(Application& app) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    const Took took = LoadAndDrawFirstFrame(app);
    const bool sent = write(pipeEnds[1], &took, sizeof took) == sizeof took;
    // No destructors: the parent's world and display are the child's copies.
    _exit(sent ? 0 : 1);
  }
  close(pipeEnds[1]);
  Took took;
  if (child < 0 || read(pipeEnds[0], &took, sizeof took) != sizeof took) took = {};
  close(pipeEnds[0]);
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  return took;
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
      // The fastest load beside the mean: on a machine shared with other work, it is the one
      // that waited least for it.
      double best = 0, cpu = 0, faults = 0;
      for (auto _ : state) {
        const Took took = ColdLoadInChild(app);
        if (took.seconds < 0) {
          state.SkipWithError("the scene does not load");
          break;
        }
        state.SetIterationTime(took.seconds);
        best = best > 0 ? std::min(best, took.seconds) : took.seconds;
        cpu += took.cpuSeconds;
        faults += static_cast<double>(took.pageFaults);
      }
      state.counters["best_ms"] = best * 1e3;
      const auto loads = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
      state.counters["cpu_ms"] = cpu * 1e3 / loads;
      state.counters["page_faults"] = faults / loads;
    }
  }
  fs::remove_all(data);
}

BENCHMARK_CAPTURE(ColdLoad, Level1, "Level1")->Name("ColdLoad/Level1")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ColdLoad, Level20, "Level20")->Name("ColdLoad/Level20")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ColdLoad, MainScreen, "MainScreen")->Name("ColdLoad/MainScreen")->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
