// The player's own files in the data folder holding what the game cannot take (a number too large
// for a double once aborted every start until the file was deleted): each start names the file
// and the field, goes on without it, and the Guy plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/GameRun.h"

namespace fs = std::filesystem;

namespace {

struct PlayerFileCase {
  const char* name;
  const char* file;
  const char* text;
  std::string says;  // after "FILE: invalid JSON at byte N, "
  bool setAside;     // moved out of the way on the first start, so the second finds none
};

class PlayerFiles : public GameRunTest, public ::testing::WithParamInterface<PlayerFileCase> {};

TEST_P(PlayerFiles, AreReportedAndEveryStartPlays) {
  const PlayerFileCase& c = GetParam();
  const fs::path data = scratch / "data-shared";
  fs::create_directories(data);
  std::ofstream(data / c.file) << c.text;
  const std::string error = (data / c.file).string() + ": invalid JSON at byte ";
  for (const bool first : {true, false}) {
    SCOPED_TRACE(first ? "first start" : "second start");
    // From the menu, where the game services sign in and read their records, into a new game.
    fs::remove_all(data / "slot0");
    const GameRun run = Play(first ? "first" : "second", "", 600, Script("menu_new_game.txt"), "shared");
    const auto at = run.log.find(error);
    if (first || !c.setAside) {
      ASSERT_NE(at, std::string::npos) << run.log;
      EXPECT_NE(run.log.find(c.says, at), std::string::npos) << run.log;
      EXPECT_NE(run.log.find("number overflow", at), std::string::npos) << run.log;
    } else {
      EXPECT_EQ(at, std::string::npos) << run.log;
    }
    const nlohmann::json* guy = Entity(run.dump, "Guy");
    ASSERT_NE(guy, nullptr) << run.log;
    EXPECT_GT((*guy)["position"][0].get<float>(), 5.0f) << "the default bindings steer him";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Readers, PlayerFiles,
    ::testing::Values(
        // The bindings file stays where it is, ignored whole: the controls screen sets it aside
        // when it writes a new one.
        PlayerFileCase{"Bindings", "input.json", R"({"deadZone": 1e400})", ", field 'deadZone'", false},
        PlayerFileCase{"BindingsDeepDown", "input.json", R"({"axes": {"Horizontal": {"deadZone": -1e400}}})",
                       ", field 'axes.Horizontal.deadZone'", false},
        PlayerFileCase{"GameServicesRecords", "playgames.json",
                       R"({"leaderboards": {"B1": [{"playerId": "local", "score": 1e400}]}})",
                       ", field 'leaderboards.B1[0].score'", true},
        PlayerFileCase{"Settings", "settings.json", R"({"musicVolume": 1e400})", ", field 'musicVolume'", true}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
