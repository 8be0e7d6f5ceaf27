// The boss levels played by the real game from their input scripts: the boss is beaten, its kill is
// in the save folder, and the level loaded again afterwards has no boss and keeps its portals open.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/GameRun.h"

namespace fs = std::filesystem;

namespace {

/// What a state dump says about the fight.
struct Level {
  int bosses = 0;
  std::vector<bool> portals;
  bool guyDead = true;
};

Level Inspect(const nlohmann::json& dump, const std::string& controller) {
  Level level;
  if (!dump.is_object()) {
    ADD_FAILURE() << "the run left no dump";
    return level;
  }
  for (const auto& entity : dump["entities"]) {
    for (const auto& c : entity["components"]) {
      const std::string type = c.value("type", "");
      if (type == controller) ++level.bosses;
      if (type == "ScenePortal") level.portals.push_back(c.value("active", false));
      if (type == "GuyController") level.guyDead = c.value("playerIsDead", true);
    }
  }
  return level;
}

struct BossLevel {
  const char* scene;
  const char* script;
  const char* boss;
  const char* controller;
  const char* levelMusic;
  int fightFrames = 1300;  ///< the way to the arena, the fight and twenty explosions, at most 8 s after the kill
  int reloadFrames = 600;  ///< the same way into the arena, past the boss's wake-up
};

void PrintTo(const BossLevel& b, std::ostream* os) { *os << b.scene; }

class BossLevels : public GameRunTest, public ::testing::WithParamInterface<BossLevel> {
 protected:
  /// Plays the level for `frames` from the boss's script; every run shares one save folder.
  GameRun Fight(int frames, const std::string& name) {
    const BossLevel& b = GetParam();
    return Play(name, b.scene, frames, Script(b.script), "shared");
  }
};

TEST_P(BossLevels, TheScriptBeatsTheBossWhoseKillIsSavedAndTheLevelReloadedHasNoBossAndOpenPortals) {
  const BossLevel& b = GetParam();
  const GameRun fight = Fight(b.fightFrames, "fight");
  const std::string& fightLog = fight.log;
  const std::size_t announced = fightLog.find("currentMusic music_boss\n");
  const std::size_t musicBack = fightLog.rfind(std::string("currentMusic ") + b.levelMusic + "\n");
  ASSERT_NE(announced, std::string::npos) << "the fight was announced";
  ASSERT_NE(musicBack, std::string::npos);
  EXPECT_GT(musicBack, announced) << "the level's music came back after the fight";
  const Level after = Inspect(fight.dump, b.controller);
  EXPECT_EQ(after.bosses, 0) << "the boss is gone";
  EXPECT_FALSE(after.guyDead) << "and the Guy survived it";
  EXPECT_EQ(after.portals, std::vector<bool>({true, true}));

  const fs::path record = fight.data / "slot0" / ("fbs" + std::string(b.boss) + ".data");
  ASSERT_TRUE(fs::exists(record));
  const nlohmann::json shown = SaveShow(record);
  EXPECT_EQ(shown, (nlohmann::json{{"finalBossId", b.boss}, {"dead", true}})) << shown.dump();

  // The same walk into the arena: the boss, beaten, is gone from the start and nothing is announced.
  const GameRun reload = Fight(b.reloadFrames, "reload");
  const Level again = Inspect(reload.dump, b.controller);
  EXPECT_EQ(again.bosses, 0);
  EXPECT_FALSE(again.guyDead);
  EXPECT_EQ(again.portals, std::vector<bool>({true, true}));
  EXPECT_EQ(reload.log.find("currentMusic music_boss"), std::string::npos) << "no fight announced";
}

class GiantsHall : public GameRunTest {};

TEST_F(GiantsHall, WalkingThroughTheArenaDoorUnlocksElGigante) {
  // The door lies past the approach; the run ends a second after the Guy is through it.
  const GameRun run = Play("door", "Level10", 4440, Script("boss_head.txt"));
  EXPECT_NE(run.log.find("achievement \"El Gigante\" unlocked"), std::string::npos) << run.log;
  const nlohmann::json board = nlohmann::json::parse(ReadWholeFile(run.data / "playgames.json"), nullptr, false);
  ASSERT_TRUE(board.is_object());
  const nlohmann::json ids =
      nlohmann::json::parse(ReadWholeFile(std::string(RIFFRUN_TEST_DIR) + "/../assets/gpgs.json"), nullptr, false);
  const std::string leaderboard = ids["leaderboards"][0]["id"];
  const std::string achievement = ids["achievements"][0]["id"];
  ASSERT_EQ(board["leaderboards"][leaderboard].size(), 1u) << "one score for one walk through the door";
  EXPECT_EQ(board["leaderboards"][leaderboard][0]["score"], 5);
  EXPECT_TRUE(board["achievements"][achievement]["unlocked"].get<bool>());
}

TEST_F(GiantsHall, TheWayToTheHallIsNoFightTheBossComesInOnlyBehindTheDoor) {
  // Frame 4180: the Guy is a few units short of the door at the end of the approach.
  const GameRun run = Play("approach", "Level10", 4180, Script("boss_head.txt"));
  EXPECT_EQ(run.log.find("currentMusic music_boss"), std::string::npos) << "no fight announced on the way";
  const Level before = Inspect(run.dump, "HeadBossController");
  EXPECT_FALSE(before.guyDead);
  EXPECT_EQ(before.portals, std::vector<bool>({true, true})) << "the way back stays open";
}

INSTANTIATE_TEST_SUITE_P(
    Bosses, BossLevels,
    // Level10's hall lies past an approach of 70 s.
    ::testing::Values(BossLevel{"Level10", "boss_head.txt", "HeadBoss", "HeadBossController", "music_level",
                                4280 + 1300, 4280 + 600},
                      // Level20's hall lies past an approach of 61 s.
                      BossLevel{"Level20", "boss_dracula.txt", "Dracula", "DraculaController", "music_level_castle",
                                 3706 + 1300, 3706 + 600},
                      // Level26's hall lies past an approach of 75 s.
                      BossLevel{"Level26", "boss_alien.txt", "AlienBoss", "AlienFinalBossController", "music_level_space",
                                 4500 + 1300, 4500 + 600}),
    [](const ::testing::TestParamInfo<BossLevel>& p) { return std::string(p.param.scene); });

}  // namespace
