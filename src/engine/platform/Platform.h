#pragma once
#include <string>

namespace engine {

/// The platform the game believes it runs on. Desktop builds report their own OS unless the
/// command line asks to behave as Android (touch controls on screen).
enum class RuntimePlatform { WindowsPlayer, WindowsEditor, LinuxPlayer, OSXPlayer, Android };

class Platform {
 public:
  static RuntimePlatform Current();
  static void Override(RuntimePlatform platform);
  /// The per-user application folder for saves and settings, ending without a slash.
  static const std::string& DataFolder();
  /// Uses `folder` instead (the --data-dir option); it is created when missing.
  static void SetDataFolder(std::string folder);
};

}  // namespace engine
