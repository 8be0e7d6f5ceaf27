/*
 * Answers which platform the game runs as and where its data lives. Both answers rest on
 * function-local statics, built on first use, so other static initialisers can ask too. An
 * override wins over the platform compiled for, and a folder once set or found is kept for later
 * calls.
 */
#include "engine/platform/Platform.h"

#include <SDL.h>

#include <filesystem>
#include <optional>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::optional<RuntimePlatform>& OverrideStorage() {
  static std::optional<RuntimePlatform> value;
  return value;
}

std::string& FolderStorage() {
  static std::string folder;
  return folder;
}

}  // namespace

RuntimePlatform Platform::Current() {
  if (OverrideStorage()) return *OverrideStorage();
#if defined(_WIN32)
  return RuntimePlatform::WindowsPlayer;
#elif defined(__ANDROID__)
  return RuntimePlatform::Android;
#elif defined(__APPLE__)
  return RuntimePlatform::OSXPlayer;
#else
  return RuntimePlatform::LinuxPlayer;
#endif
}

void Platform::Override(RuntimePlatform platform) { OverrideStorage() = platform; }

const std::string& Platform::DataFolder() {
  std::string& folder = FolderStorage();
  // Empty means not chosen yet: a folder given to SetDataFolder beforehand skips this lookup.
  if (folder.empty()) {
    char* pref = SDL_GetPrefPath("Riffrun", "Riffrun");
    if (pref) {
      folder = pref;
      // SDL allocates the path, so it is copied and then released with SDL's own free.
      SDL_free(pref);
      while (!folder.empty() && folder.back() == '/') folder.pop_back();
    } else {
      folder = (std::filesystem::temp_directory_path() / "riffrun").string();
      Log::Warning(std::string("no per-user data folder (") + SDL_GetError() + "), using " + folder);
      std::error_code ec;
      std::filesystem::create_directories(folder, ec);
    }
  }
  return folder;
}

void Platform::SetDataFolder(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // A failure is logged, yet the folder is still taken as the current one.
  if (ec) Log::Error(folder + ": cannot create the data folder: " + ec.message());
  FolderStorage() = std::move(folder);
}

}  // namespace engine
