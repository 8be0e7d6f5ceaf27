// The game's entry point: the save-file tool, or a run of the game.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/app/Application.h"
#include "engine/app/Options.h"
#include "game/GameStart.h"
#include "nrbf/SaveTool.h"

int main(int argc, char** argv) {
#ifdef __GLIBC__
  // Left to itself the allocator raises the size from which it maps blocks straight from the
  // system to the largest block freed so far (a chunk of the view several MiB big), and keeps
  // the pixel buffers freed after that in a heap it never gives back: a few MiB of a level's
  // memory, unused. Fixed at its starting value, big buffers go back to the system when freed.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
  // Past a file-size limit a write then fails and is reported (the log, a save kept as it was)
  // instead of the signal killing the game halfway through it.
  std::signal(SIGXFSZ, SIG_IGN);
  if (argc > 1 && std::strcmp(argv[1], "save") == 0) return RunSaveTool(argc - 1, argv + 1);
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(engine::UsageText(), stdout);
    return 0;
  }
  engine::AppOptions options;
  if (auto error = engine::ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "riffrun: %s\n%s", error->c_str(), engine::UsageText());
    return 2;
  }
  const bool windowChosen = options.windowChosen;
  engine::Application app(std::move(options));
  return app.Run([windowChosen](engine::World& world) { OnGameStarted(world, !windowChosen); });
}
