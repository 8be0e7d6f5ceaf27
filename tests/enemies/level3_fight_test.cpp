// The game binary plays Level3 headless from a recorded fight: the Guy shoots the arena's skeleton
// and bat, then runs into the skeleton on the ledge.
#include <gtest/gtest.h>

#include <string>

#include "support/GameRun.h"

namespace {

constexpr int kFrames = 480;

class Level3Fight : public GameRunTest {
 protected:
  GameRun Run(const std::string& tag) { return Play(tag, "Level3", kFrames, Script("level3_fight.txt")); }
  // Only an exact path matches, so a surviving child such as a body under "SkeletonArena" would
  // not count as the skeleton itself.
  static bool Has(const nlohmann::json& dump, const std::string& path) {
    for (const auto& e : dump["entities"]) {
      if (e["path"] == path) return true;
    }
    return false;
  }
  // An absent entity or component gives an empty string, so the comparison with "GameOver" fails
  // with a readable message instead of reading a missing field.
  static std::string GameState(const nlohmann::json& dump) {
    for (const auto& e : dump["entities"]) {
      if (e["path"] != "GameManager") continue;
      for (const auto& c : e["components"]) {
        if (c["type"] == "GameManager") return c["gameState"];
      }
    }
    return "";
  }
};

TEST_F(Level3Fight, TheShotEnemiesAreGoneAndTheGuyDiesOnTheLedge) {
  const GameRun r = Run("fight");
  // Text that did not parse gives a discarded value; stopping here prints the raw text before
  // anything below indexes into it.
  ASSERT_FALSE(r.dump.is_discarded()) << r.dumpText;
  EXPECT_FALSE(Has(r.dump, "SkeletonArena"));
  EXPECT_FALSE(Has(r.dump, "BatArena"));
  EXPECT_TRUE(Has(r.dump, "SkeletonLedge"));  // his killer
  EXPECT_TRUE(Has(r.dump, "BatCave")) << "the enemies further on are untouched";
  for (const auto& e : r.dump["entities"]) EXPECT_NE(e["tag"], "Player") << e["path"];
  EXPECT_EQ(GameState(r.dump), "GameOver");

  EXPECT_NE(r.log.find("scene Level3"), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("error: "), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("warning: "), std::string::npos) << r.log;
}

TEST_F(Level3Fight, PlaysTheSameEveryTime) {
  // Comparing the raw text makes any difference count, including entity order and the last digit
  // of a number.
  EXPECT_EQ(Run("first").dumpText, Run("second").dumpText);
}

}  // namespace
