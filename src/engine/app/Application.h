#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Options.h"

namespace engine {

class World;

/// Opens the display, the audio and the input devices (or none, headless), builds the world with
/// its systems, loads the first scene and runs the frame loop.
class Application {
 public:
  explicit Application(AppOptions options);
  ~Application();

  /// Runs until the window closes, Quit is asked or the frame count is reached. `onStarted` runs
  /// once the first scene is loaded. Returns the process exit status.
  int Run(const std::function<void(World&)>& onStarted);

  /// The steps of Run before the frame loop, apart so that a benchmark can time a cold first
  /// load on its own. Open sets up the log, the display and the world with its systems, and
  /// returns non-zero (the exit status) when it cannot.
  int Open();
  /// Loads the command line's scene (or the build list's first) and runs `onStarted`; false when
  /// the scene does not load.
  bool LoadFirstScene(const std::function<void(World&)>& onStarted);
  /// The world Open built.
  World& world();

  /// Ends the run after the current frame (the menu's Exit): the window closes and the process
  /// ends with nothing saved that the game had not saved already.
  static void Quit();

 private:
  /// The world with its systems in frame order, wired to the display and the input devices;
  /// non-zero when the input script cannot be read.
  int BuildWorld(const std::vector<std::string>& scenes);
  /// The frame loop until quit or the frame count; 1 when a screenshot could not be written.
  int RunLoop();

  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace engine
