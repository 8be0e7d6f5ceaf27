// soundgen OUTPUT_DIR: synthesises every sound and music track of the game.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "checks.hpp"
#include "music.hpp"
#include "sfx.hpp"

// Exit status is 2 for a wrong command line, 1 for a failed check or an exception, and 0
// otherwise.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  try {
    const std::string dir = argv[1];
    std::filesystem::create_directories(dir);
    bool ok = true;
    std::fputs(sg::checkTuning(ok).c_str(), stdout);
    // Each group is built, written and freed before the next one starts.
    for (auto make : {sg::effects, sg::guitarLoops, sg::musicTracks}) {
      for (const sg::Clip& clip : make()) {
        std::puts(sg::checkClip(clip, ok).c_str());
        // Written whether or not its check passed; ok is looked at after the last clip.
        sg::writeClip(clip, dir);
      }
    }
    if (!ok) {
      std::fputs("soundgen: some sounds failed their checks\n", stderr);
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "soundgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
