// The game binary plays Level3 headless from a recorded fight: the Guy shoots the arena's skeleton
// and bat, then runs into the skeleton on the ledge.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 480;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class Level3Fight : public ::testing::Test {
 protected:
  Level3Fight() : scratch_(fs::temp_directory_path() / ("riffrun_level3_" + std::to_string(getpid()))) {
    fs::remove_all(scratch_);
    fs::create_directories(scratch_);
  }
  ~Level3Fight() override {
    std::error_code ec;
    fs::remove_all(scratch_, ec);
  }

  struct Result {
    nlohmann::json dump;
    std::string dumpText;
    std::string log;
  };
  Result Run(const std::string& tag) {
    const fs::path dump = scratch_ / (tag + ".json"), log = scratch_ / (tag + ".log");
    const std::string command = std::string("'") + RIFFRUN_BINARY + "' --headless --scene Level3 --frames " +
                                std::to_string(kFrames) + " --input '" + RIFFRUN_TEST_DIR +
                                "/scripts/level3_fight.txt' --dump '" + dump.string() + "' --data-dir '" +
                                (scratch_ / ("data-" + tag)).string() + "' --log '" + log.string() + "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    Result r{{}, ReadFile(dump), ReadFile(log)};
    r.dump = nlohmann::json::parse(r.dumpText, nullptr, false);
    return r;
  }
  static bool Has(const nlohmann::json& dump, const std::string& path) {
    for (const auto& e : dump["entities"]) {
      if (e["path"] == path) return true;
    }
    return false;
  }
  static std::string GameState(const nlohmann::json& dump) {
    for (const auto& e : dump["entities"]) {
      if (e["path"] != "GameManager") continue;
      for (const auto& c : e["components"]) {
        if (c["type"] == "GameManager") return c["gameState"];
      }
    }
    return "";
  }

  fs::path scratch_;
};

TEST_F(Level3Fight, TheShotEnemiesAreGoneAndTheGuyDiesOnTheLedge) {
  const Result r = Run("fight");
  ASSERT_FALSE(r.dump.is_discarded()) << r.dumpText;
  EXPECT_FALSE(Has(r.dump, "SkeletonArena"));
  EXPECT_FALSE(Has(r.dump, "BatArena"));
  EXPECT_TRUE(Has(r.dump, "SkeletonLedge"));  // his killer
  EXPECT_TRUE(Has(r.dump, "Zombie"));
  for (const auto& e : r.dump["entities"]) EXPECT_NE(e["tag"], "Player") << e["path"];
  EXPECT_EQ(GameState(r.dump), "GameOver");

  EXPECT_NE(r.log.find("scene Level3"), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("error: "), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("warning: "), std::string::npos) << r.log;
}

TEST_F(Level3Fight, PlaysTheSameEveryTime) {
  EXPECT_EQ(Run("first").dumpText, Run("second").dumpText);
}

}  // namespace
