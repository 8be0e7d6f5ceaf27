#pragma once
#include <functional>
#include <memory>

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
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace engine
