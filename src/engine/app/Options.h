#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct Screenshot {
  std::uint64_t frame = 0;  ///< counted from 0, like input-script frames
  std::string path;
};

/// The command line of a run.
struct AppOptions {
  /// The largest window side --size takes: beyond it the display's own buffers cannot be made.
  static constexpr int kMaxSide = 16384;
  bool headless = false;
  /// Stop after this many frames; none runs until the window closes.
  std::optional<std::uint64_t> frames;
  std::string inputScript;
  std::optional<std::uint64_t> seed;
  std::string dataDir;
  std::string scene;
  /// "pc" or "android"; empty keeps the running platform.
  std::string platform;
  std::vector<Screenshot> screenshots;
  std::string dump;
  std::string log;
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  /// --size or --fullscreen was given: the window is as the command line says.
  bool windowChosen = false;
  /// "auto", "gpu" or "software".
  std::string renderer = "auto";
};

/// Parses argv[1..]; the error names the offending argument.
std::optional<std::string> ParseOptions(int argc, char** argv, AppOptions& out);
/// The usage text printed for --help.
const char* UsageText();

}  // namespace engine
