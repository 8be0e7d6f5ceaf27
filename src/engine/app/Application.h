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
