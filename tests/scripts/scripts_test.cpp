// The game binary run headless through Level1 with a recorded input script.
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

const std::string kScript = std::string(RIFFRUN_TEST_DIR) + "/scripts/level1_run.txt";
// Enough for the whole course and the scene change at the portal.
constexpr int kFrames = 840;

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
      Run(std::string(RIFFRUN_TEST_DIR) + "/scripts/level1_and_back.txt", "back", 1000));
  EXPECT_EQ(dump["scene"], "Level1");
  const nlohmann::json* guy = Entity(dump, "Guy");
  ASSERT_NE(guy, nullptr);
  // Placed at the spawn point of Level1's next-level portal, the one leading back to Level2.
  EXPECT_GT((*guy)["position"][0].get<float>(), 70.0f);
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
    ::testing::Values(MissingMove{"NoJumpAtTheFirstGap", {66}, 200, true, 0, 0},
                      MissingMove{"NoMidAirJumpAtTheWideGap", {200}, 330, true, 0, 0},
                      // Held at the foot of the wall (x 47) and of the pillar (x 74).
                      MissingMove{"OneWallJumpOnly", {372, 399}, 600, false, 46, 47},
                      MissingMove{"NoMidAirJumpAtThePillar", {626}, 760, false, 73, 74}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
