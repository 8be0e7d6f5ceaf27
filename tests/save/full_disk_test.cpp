// Every file the game writes, written with no room left (a file-size limit of zero fails each
// write as a full disk does): the old file stays whole, the failure is logged with the path, and
// no temporary file is left behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/platform/LocalPlayGames.h"
#include "engine/platform/Platform.h"
#include "game/GamePersistenceSystem.h"
#include "game/Settings.h"
#include "screens/ControlsScreen.h"
#include "support/GameRun.h"
#include "support/WorldFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

/// Runs `write` with the file-size limit at zero.
void WithNoRoom(const std::function<void()>& write) {
  // The old limit is kept so it can be put back: it holds for the whole process, and later tests
  // need to write files too.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Past the limit a write raises SIGXFSZ, which would end the test program; ignored, it fails.
  const auto previous = ::signal(SIGXFSZ, SIG_IGN);
  rlimit none = saved;
  // Only the soft limit drops. The hard limit stays as it was, because an unprivileged process
  // could not raise it again afterwards.
  none.rlim_cur = 0;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
  write();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, previous);
}

// Gives each test an empty data folder of its own and points the platform at it before any writer
// runs.
class Writers : public WorldTest {
 protected:
  Writers() {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // A parameterised test's name holds a slash, as in KeepsTheOldFileAndSaysSo/GameData, which
    // would otherwise make a nested folder.
    std::replace(name.begin(), name.end(), '/', '_');
    folder = fs::temp_directory_path() / ("riffrun-full-" + std::to_string(::getpid()) + "-" + name);
    // A run that ended early may have left a folder under the same process id and name.
    fs::remove_all(folder);
    fs::create_directories(folder);
    Platform::SetDataFolder(folder.string());
  }
  ~Writers() override { fs::remove_all(folder); }

  /// Every file below the data folder.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
      if (e.is_regular_file()) names.push_back(fs::relative(e.path(), folder).string());
    }
    // Directory iteration has no fixed order; sorting lets two listings be compared with ==.
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path folder;
};

struct WriterCase {
  const char* name;
  const char* file;  // below the data folder
  // Versions 1 and 3 must give different file contents, since the test tells by the difference
  // that the last write arrived.
  std::function<void(const fs::path& folder, int version)> write;
};

// The single board's id, B1, is the one the PlayGames case reports its score to.
PlayGamesCatalogue Board() {
  PlayGamesCatalogue c;
  c.leaderboards = {{"board", "B1", "Board", "", 0}};
  return c;
}

class FullDisk : public Writers, public ::testing::WithParamInterface<WriterCase> {};

// Version 1 lays down the old file, version 2 is written with no room, and version 3 is written
// after the limit is lifted. The file must equal version 1 until the third write.
TEST_P(FullDisk, KeepsTheOldFileAndSaysSo) {
  const WriterCase& c = GetParam();
  const fs::path file = folder / c.file;
  c.write(folder, 1);
  const std::string before = ReadWholeFile(file);
  // An empty old file would make the later comparison pass even if the failed write had truncated
  // it.
  ASSERT_FALSE(before.empty());
  const std::vector<std::string> files = Files();
  // The first write may log the same path, so its messages must go before the failure is looked
  // for.
  log.clear();
  WithNoRoom([&] { c.write(folder, 2); });
  EXPECT_EQ(ReadWholeFile(file), before);
  EXPECT_TRUE(Logged(file.string())) << ::testing::PrintToString(log);
  EXPECT_FALSE(Logged(": saved")) << "a write that failed is never reported as saved";
  // The listing covers the whole data folder, so a leftover under any name or in any subfolder
  // shows up.
  EXPECT_EQ(Files(), files) << "no temporary file is left";
  c.write(folder, 3);
  EXPECT_NE(ReadWholeFile(file), before) << "with room again, the file is written";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FullDisk,
    ::testing::Values(
        WriterCase{"GameData", "slot0/game.data",
                   [](const fs::path&, int version) {
                     GameData data;
                     data.playerMoney = version;
                     GamePersistenceSystem::instance()->SaveGame(data);
                   }},
        WriterCase{"BossFile", "slot0/fbsDracula.data",
                   [](const fs::path&, int version) {
                     // Only version 1 is dead. Versions 2 and 3 write the same record, which still
                     // differs from the first.
                     GamePersistenceSystem::instance()->SaveFinalBossState({FinalBossId::Dracula, version == 1});
                   }},
        WriterCase{"PlayGames", "playgames.json",
                   [](const fs::path&, int version) {
                     LocalPlayGames services(Board());
                     // Signing in comes before the score is reported. The score rises 1, 2, 3, so
                     // the third differs from the first whether a board keeps the best or the
                     // latest.
                     services.Authenticate({});
                     services.ReportScore(version, "B1", {});
                   }},
        WriterCase{"Settings", "settings.json",
                   [](const fs::path& folder, int version) {
                     // This changes the shared settings in memory, 0.25, 0.5, then 0.75; the file
                     // changes only through Save.
                     Settings::Current().musicVolume = 0.25f * static_cast<float>(version);
                     Settings::Save(folder.string());
                   }},
        WriterCase{"Bindings", "input.json",
                   [](const fs::path&, int version) {
                     Bindings bindings;
                     // Versions 1 to 3 bind the keys B, C and D to the first slot, replacing its
                     // whole key list.
                     KeysOf(bindings, ControlsScreen::Slots().front()) = {
                         static_cast<SDL_Scancode>(SDL_SCANCODE_A + version)};
                     ControlsScreen::StoreBindings(bindings, false);
                   }}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
