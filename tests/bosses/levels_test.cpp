// The boss levels played by the real game from their input scripts: the boss is beaten, its kill is
// in the save folder, and the level loaded again afterwards has no boss and keeps its portals open.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Outcome {
  int status = -1;
  std::string output;
};

Outcome RunGame(const std::string& arguments) {
  Outcome run;
  FILE* pipe = popen((std::string(RIFFRUN_BINARY) + " " + arguments + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  const int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

std::string Read(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

/// What a state dump says about the fight.
struct Level {
  int bosses = 0;
  std::vector<bool> portals;
  bool guyDead = true;
};

Level Inspect(const fs::path& dumpFile, const std::string& controller) {
  Level level;
  const nlohmann::json dump = nlohmann::json::parse(Read(dumpFile), nullptr, false);
  if (!dump.is_object()) {
    ADD_FAILURE() << dumpFile << " is no dump";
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
};

void PrintTo(const BossLevel& b, std::ostream* os) { *os << b.scene; }

class BossLevels : public ::testing::TestWithParam<BossLevel> {
 protected:
  BossLevels() {
    folder = fs::temp_directory_path() / ("riffrun-boss-levels-" + std::to_string(::getpid()) + "-" + GetParam().scene);
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  ~BossLevels() override { fs::remove_all(folder); }

  /// Plays the level for `frames` from the boss's script, on the test's save folder.
  Outcome Play(int frames, const std::string& name) {
    const BossLevel& b = GetParam();
    return RunGame("--headless --scene " + std::string(b.scene) + " --frames " + std::to_string(frames) + " --input " +
               RIFFRUN_TEST_DIR + "/scripts/" + b.script + " --data-dir " + (folder / "data").string() + " --dump " +
               (folder / (name + ".json")).string() + " --log " + (folder / (name + ".log")).string());
  }

  fs::path folder;
};

TEST_P(BossLevels, TheScriptBeatsTheBossWhoseKillIsSavedAndTheLevelReloadedHasNoBossAndOpenPortals) {
  const BossLevel& b = GetParam();
  // Twenty explosions take at most 8 s after the kill.
  const Outcome fight = Play(1300, "fight");
  ASSERT_EQ(fight.status, 0) << fight.output;
  const std::string fightLog = Read(folder / "fight.log");
  const std::size_t announced = fightLog.find("currentMusic music_boss\n");
  const std::size_t musicBack = fightLog.rfind(std::string("currentMusic ") + b.levelMusic + "\n");
  ASSERT_NE(announced, std::string::npos) << "the fight was announced";
  ASSERT_NE(musicBack, std::string::npos);
  EXPECT_GT(musicBack, announced) << "the level's music came back after the fight";
  const Level after = Inspect(folder / "fight.json", b.controller);
  EXPECT_EQ(after.bosses, 0) << "the boss is gone";
  EXPECT_FALSE(after.guyDead) << "and the Guy survived it";
  EXPECT_EQ(after.portals, std::vector<bool>({true, true}));

  const fs::path record = folder / "data" / "slot0" / ("fbs" + std::string(b.boss) + ".data");
  ASSERT_TRUE(fs::exists(record));
  const Outcome shown = RunGame("save show " + record.string());
  EXPECT_EQ(shown.status, 0) << shown.output;
  EXPECT_NE(shown.output.find(std::string("\"finalBossId\":\"") + b.boss + "\""), std::string::npos) << shown.output;
  EXPECT_NE(shown.output.find("\"dead\":true"), std::string::npos) << shown.output;

  // The same walk into the arena: the boss vanishes as it wakes, long after its announcement.
  const Outcome reload = Play(600, "reload");
  ASSERT_EQ(reload.status, 0) << reload.output;
  const Level again = Inspect(folder / "reload.json", b.controller);
  EXPECT_EQ(again.bosses, 0);
  EXPECT_FALSE(again.guyDead);
  EXPECT_EQ(again.portals, std::vector<bool>({true, true}));
  EXPECT_EQ(Read(folder / "reload.log").find("currentMusic music_boss"), std::string::npos) << "no fight announced";
}

INSTANTIATE_TEST_SUITE_P(
    Bosses, BossLevels,
    ::testing::Values(BossLevel{"Level10", "boss_head.txt", "HeadBoss", "HeadBossController", "music_level"},
                      BossLevel{"Level20", "boss_dracula.txt", "Dracula", "DraculaController", "music_level_castle"},
                      BossLevel{"Level26", "boss_alien.txt", "AlienBoss", "AlienFinalBossController", "music_level_space"}),
    [](const ::testing::TestParamInfo<BossLevel>& p) { return std::string(p.param.scene); });

}  // namespace
