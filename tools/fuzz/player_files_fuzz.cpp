// libFuzzer target for the files a player keeps in the data folder: the first byte picks the
// file (bindings, the game services' records, settings), the rest is its content. Each reader must
// take it or refuse it with a message, and what it writes back must read again.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Bindings.h"
#include "engine/platform/LocalPlayGames.h"
#include "engine/platform/Platform.h"
#include "game/Settings.h"

namespace {
std::filesystem::path folder;

void Put(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                static_cast<std::streamsize>(size));
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetQuiet(true);
  // In memory where there is such a folder: every write is flushed to disk, thousands a second.
  const std::filesystem::path memory = "/dev/shm";
  const std::filesystem::path base = std::filesystem::is_directory(memory) ? memory : std::filesystem::temp_directory_path();
  folder = base / ("riffrun-fuzz-player-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t kind = data[0] % 3;
  ++data;
  --size;
  // A fresh folder each time: the services read their store only when the folder changes.
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder);
  engine::Platform::SetDataFolder(folder.string());
  if (kind == 0) {
    Put(folder / "input.json", data, size);
    engine::Bindings bindings;
    std::vector<std::string> errors;
    if (!engine::MergeBindingsFile((folder / "input.json").string(), bindings, errors) && errors.empty()) {
      __builtin_trap();  // refused without a word
    }
  } else if (kind == 1) {
    Put(folder / engine::LocalPlayGames::kStoreFile, data, size);
    engine::PlayGamesCatalogue catalogue;
    catalogue.leaderboards = {{"board", "B1", "Board", "", 0}};
    catalogue.achievements = {{"steps", "A1", "Steps", "", 10}};
    engine::LocalPlayGames services(catalogue);
    services.Authenticate({});
    services.IncrementAchievement("A1", 3, {});
    services.ReportScore(7, "B1", {});
    services.LoadScores("B1", engine::LeaderboardStart::TopScores, 10, {}, {}, {});
  } else {
    Put(folder / "settings.json", data, size);
    Settings::Load(folder.string());
    const Settings loaded = Settings::Current();
    if (!Settings::Save(folder.string())) __builtin_trap();
    Settings::Load(folder.string());
    if (!(Settings::Current().ToJson() == loaded.ToJson())) __builtin_trap();  // the round trip holds
  }
  return 0;
}
