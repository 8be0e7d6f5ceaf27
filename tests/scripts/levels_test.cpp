// Every level played headless from its spawn to its next-level portal on a fresh data folder: the
// run arrives in the next scene with the Guy alive and the portal's save written. Each world keeps
// a table of its own below, one row per level.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "support/GameRun.h"

namespace {

struct Replay {
  const char* scene;
  const char* script;  ///< under tests/scripts
  int frames;          ///< the run's length: the arrival and a moment in the next level
  const char* next;    ///< the scene the next-level portal leads to
};
void PrintTo(const Replay& r, std::ostream* os) { *os << r.scene; }

/// The frame `scene` became active in, from the log; -1 when it never did.
int ArrivalFrame(const std::string& log, const std::string& scene) {
  std::smatch m;
  const std::regex line("scene " + scene + " at frame ([0-9]+)\n");
  return std::regex_search(log, m, line) ? std::stoi(m[1]) : -1;
}

class LevelReplay : public GameRunTest, public ::testing::WithParamInterface<Replay> {};

TEST_P(LevelReplay, ReachesTheNextLevelAliveWithThePortalsSave) {
  const Replay& r = GetParam();
  const GameRun run = Play("replay", r.scene, r.frames, Script(r.script));
  ASSERT_TRUE(run.dump.is_object()) << "the run left no dump";

  const int arrival = ArrivalFrame(run.log, r.next);
  ASSERT_GE(arrival, 0) << r.scene << " never led to " << r.next << "\n" << run.log;
  std::printf("%s: %s arrives at frame %d (%.1f s)\n", r.scene, r.next, arrival, arrival / 60.0);
  EXPECT_EQ(run.dump["scene"], r.next);
  EXPECT_EQ(run.log.find("error: "), std::string::npos) << run.log;

  const nlohmann::json* manager = Entity(run.dump, "GameManager");
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ((*Component(*manager, "GameManager"))["deaths"], 0) << "a replay that dies on the way";
  const nlohmann::json* guy = Entity(run.dump, "Guy");
  ASSERT_NE(guy, nullptr) << "the Guy came along";
  EXPECT_FALSE((*Component(*guy, "GuyController"))["playerIsDead"].get<bool>());

  const nlohmann::json save = SaveShow(run.data / "slot0" / "game.data");
  ASSERT_TRUE(save.is_object()) << "the portal saved";
  EXPECT_EQ(save["currentScene"], r.next);
  EXPECT_TRUE(save["playerLastPosition"].is_null()) << "a portal's save holds no position";
}

std::string SceneName(const ::testing::TestParamInfo<Replay>& p) { return p.param.scene; }

// World 1, second half: the trap meadow, the ledges, the lake, the rocket cliffs, the caves and the
// giant's hall, whose boss the replay beats on the way.
INSTANTIATE_TEST_SUITE_P(World1SecondHalf, LevelReplay,
                         ::testing::Values(Replay{"Level5", "level5.txt", 3880, "Level6"},
                                           Replay{"Level6", "level6.txt", 3800, "Level7"},
                                           Replay{"Level7", "level7.txt", 3750, "Level8"},
                                           Replay{"Level8", "level8.txt", 3750, "Level9"},
                                           Replay{"Level9", "level9.txt", 3830, "Level10"},
                                           Replay{"Level10", "level10.txt", 5640, "Level11"}),
                         SceneName);

// World 1: the meadow and the first caves.
INSTANTIATE_TEST_SUITE_P(World1, LevelReplay,
                         ::testing::Values(Replay{"Level1", "level1.txt", 2960, "Level2"},
                                           Replay{"Level2", "level2.txt", 3780, "Level3"},
                                           Replay{"Level3", "level3.txt", 3720, "Level4"},
                                           Replay{"Level4", "level4.txt", 3760, "Level5"}),
                         SceneName);

// World 2: the castle.
INSTANTIATE_TEST_SUITE_P(World2, LevelReplay,
                         ::testing::Values(Replay{"Level11", "level11.txt", 3900, "Level12"},
                                           Replay{"Level12", "level12.txt", 4500, "Level13"},
                                           Replay{"Level13", "level13.txt", 4120, "Level14"},
                                           Replay{"Level14", "level14.txt", 4520, "Level15"},
                                           Replay{"Level15", "level15.txt", 4040, "Level16"},
                                           Replay{"Level16", "level16.txt", 5120, "Level17"},
                                           Replay{"Level17", "level17.txt", 3850, "Level18"},
                                           Replay{"Level18", "level18.txt", 4070, "Level19"},
                                           Replay{"Level19", "level19.txt", 4080, "Level20"},
                                           Replay{"Level20", "level20.txt", 5340, "Level21"}),
                         SceneName);

// World 3: the alien base.
INSTANTIATE_TEST_SUITE_P(World3, LevelReplay,
                         ::testing::Values(Replay{"Level21", "level21.txt", 3760, "Level22"},
                                           Replay{"Level22", "level22.txt", 3760, "Level23"},
                                           Replay{"Level23", "level23.txt", 3780, "Level24"},
                                           Replay{"Level24", "level24.txt", 3720, "Level25"},
                                           Replay{"Level25", "level25.txt", 3740, "Level26"}),
                         SceneName);

// Level26's next portal ends the game: the closing message, the credits until a key, the menu.
class LastLevel : public GameRunTest {};

TEST_F(LastLevel, TheReplayBeatsTheBossAndTheLastPortalEndsTheGameLeavingTheSaveOnLevel26) {
  const GameRun r = Play("ending", "Level26", 6500, Script("level26.txt"));
  ASSERT_TRUE(r.dump.is_object());
  const int shown = ArrivalFrame(r.log, "MainScreen");
  ASSERT_GE(shown, 0) << r.log;
  std::printf("Level26: the credits close and the menu opens at frame %d (%.1f s)\n", shown, shown / 60.0);
  EXPECT_EQ(r.dump["scene"], "MainScreen");
  EXPECT_EQ(r.log.find("error: "), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("LoadingScreen: the closing message"), std::string::npos);
  EXPECT_NE(r.log.find("CreditsScreen: Play time"), std::string::npos);
  EXPECT_EQ(Entity(r.dump, "Guy"), nullptr) << "the run is over";
  const nlohmann::json save = SaveShow(r.data / "slot0" / "game.data");
  EXPECT_EQ(save["currentScene"], "Level26");
  EXPECT_EQ(save["deaths"], 0);
  EXPECT_TRUE(save["playerLastPosition"].is_null());
  EXPECT_EQ(SaveShow(r.data / "slot0" / "fbsAlienBoss.data")["dead"], true);
}

}  // namespace
