// The game binary run headless through Level1 with its replay.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameRun.h"

namespace fs = std::filesystem;

namespace {

const std::string kScript = std::string(RIFFRUN_TEST_DIR) + "/scripts/level1.txt";
// Enough for the whole course and the scene change at the portal.
constexpr int kFrames = 2900;

class Level1Run : public GameRunTest {
 protected:
  /// Runs the game on `script` for `frames` frames with a data folder of its own; the dump's text.
  std::string Run(const fs::path& script, const std::string& tag, int frames = kFrames) {
    return Play(tag, "Level1", frames, script).dumpText;
  }

  /// The recorded script with the lines for `dropFrames` taken out.
  fs::path Without(const std::vector<int>& dropFrames) {
    std::istringstream lines(ReadWholeFile(kScript));
    const fs::path path = scratch / "variant.txt";
    std::ofstream out(path);
    for (std::string line; std::getline(lines, line);) {
      const bool dropped = !line.empty() && line[0] != '#' &&
                           std::find(dropFrames.begin(), dropFrames.end(), std::stoi(line)) != dropFrames.end();
      if (!dropped) out << line << '\n';
    }
    return path;
  }

  static const nlohmann::json& Manager(const nlohmann::json& dump) {
    return *Component(*Entity(dump, "GameManager"), "GameManager");
  }
};

TEST_F(Level1Run, ReachesTheNextLevelTheSameWayEveryTime) {
  const std::string first = Run(kScript, "first");
  const std::string second = Run(kScript, "second");
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, second) << "two runs of one script differ";

  const auto dump = nlohmann::json::parse(first);
  EXPECT_EQ(dump["scene"], "Level2");
  EXPECT_EQ(Manager(dump)["deaths"], 0);
  const nlohmann::json* guy = Entity(dump, "Guy");
  ASSERT_NE(guy, nullptr) << "the Guy came along into the next level";
  EXPECT_TRUE((*guy)["persistent"].get<bool>());
}

TEST_F(Level1Run, GoesToLevel2AndBackThroughThePortalsAndArrivesAtTheExit) {
  const auto dump = nlohmann::json::parse(
      Run(std::string(RIFFRUN_TEST_DIR) + "/scripts/level1_and_back.txt", "back", 3040));
  EXPECT_EQ(dump["scene"], "Level1");
  const nlohmann::json* guy = Entity(dump, "Guy");
  ASSERT_NE(guy, nullptr);
  // Placed at the spawn point of Level1's next-level portal, the one leading back to Level2.
  EXPECT_GT((*guy)["position"][0].get<float>(), 300.0f);
}

TEST_F(Level1Run, ARestartWithNoSaveStartsAPlayableRun) {
  // He is put down at frame 469, 0.1 s after the reload; five seconds later he is still there.
  const auto dump = nlohmann::json::parse(Run(std::string(RIFFRUN_TEST_DIR) + "/scripts/level1_restart.txt",
                                              "restart", 469 + 300));
  EXPECT_FALSE(fs::exists(scratch / "data-restart" / "slot0" / "game.data")) << "nothing was ever saved";
  EXPECT_EQ(dump["scene"], "Level1");
  EXPECT_EQ(Manager(dump)["deaths"], 1) << "the one death in the gap, no more";
  EXPECT_EQ(Manager(dump)["gameState"], "InGame");
  const nlohmann::json* guy = Entity(dump, "Guy");
  ASSERT_NE(guy, nullptr);
  EXPECT_FALSE((*Component(*guy, "GuyController"))["playerIsDead"].get<bool>());
  // Ran on from the restart point (-15, 0) along the ground up to the log at x 2.
  EXPECT_GT((*guy)["position"][0].get<float>(), 0.0f);
  EXPECT_NEAR((*guy)["position"][1].get<float>(), 0.0f, 0.05f);
}

struct MissingMove {
  const char* name;
  std::vector<int> dropFrames;  ///< the script lines left out
  int frames;                   ///< long enough to decide, too short for the game-over restart
  bool dies;
  float stuckFrom, stuckTo;  ///< when he lives: where he is held up
};
void PrintTo(const MissingMove& m, std::ostream* os) { *os << m.name; }

class EveryObstacleNeedsItsMove : public Level1Run, public ::testing::WithParamInterface<MissingMove> {};

TEST_P(EveryObstacleNeedsItsMove, WithoutItTheRunEndsThere) {
  const MissingMove& m = GetParam();
  const auto dump = nlohmann::json::parse(Run(Without(m.dropFrames), "variant", m.frames));
  EXPECT_EQ(dump["scene"], "Level1");
  if (m.dies) {
    EXPECT_EQ(Manager(dump)["deaths"], 1);
    EXPECT_EQ(Manager(dump)["gameState"], "GameOver");
    EXPECT_EQ(Entity(dump, "Guy"), nullptr);
  } else {
    EXPECT_EQ(Manager(dump)["deaths"], 0);
    const nlohmann::json* guy = Entity(dump, "Guy");
    ASSERT_NE(guy, nullptr);
    const float x = (*guy)["position"][0].get<float>();
    EXPECT_GT(x, m.stuckFrom);
    EXPECT_LT(x, m.stuckTo);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Level1, EveryObstacleNeedsItsMove,
    ::testing::Values(MissingMove{"NoJumpAtTheFirstGap", {225}, 330, true, 0, 0},
                      // Held at the foot of the high ledge (x 34), of the practice wall (x 78) and of
                      // the tall cliff (x 106).
                      MissingMove{"NoMidAirJumpAtTheHighLedge", {345}, 500, false, 33, 34},
                      MissingMove{"OneWallJumpOnlyAtThePracticeWall", {750, 780}, 900, false, 77, 78},
                      MissingMove{"TwoWallJumpsShortOnTheCliff", {1077, 1103}, 1250, false, 105, 106}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
