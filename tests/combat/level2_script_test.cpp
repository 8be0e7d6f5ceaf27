// The game binary run headless through Level2's death script: shoot the checkpoint, walk into
// the spikes, restart from the game-over screen.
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

const std::string kScript = std::string(RIFFRUN_TEST_DIR) + "/scripts/level2_death.txt";
// Long enough for the restart, the reload and the placement 0.1 s after it.
constexpr int kFrames = 480;
// The script has fired at the checkpoint and stands still; it walks on at frame 60.
constexpr int kStandingAtTheShot = 59;

class Level2Death : public ::testing::Test {
 protected:
  Level2Death() {
    scratch_ = fs::temp_directory_path() /
               ("riffrun_level2_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(scratch_);
    fs::create_directories(scratch_);
  }
  ~Level2Death() override {
    std::error_code ec;
    fs::remove_all(scratch_, ec);
  }

  /// Runs the script for `frames` frames with a data folder of its own; the dump's text.
  std::string Run(const std::string& tag, int frames) {
    const fs::path dump = scratch_ / (tag + ".json");
    const std::string command = std::string("'") + RIFFRUN_BINARY + "' --headless --scene Level2 --frames " +
                                std::to_string(frames) + " --input '" + kScript + "' --dump '" + dump.string() +
                                "' --data-dir '" + (scratch_ / ("data-" + tag)).string() + "' --log '" +
                                (scratch_ / (tag + ".log")).string() + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(dump, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  bool Saved(const std::string& tag) const { return fs::exists(scratch_ / ("data-" + tag) / "slot0" / "game.data"); }

  static const nlohmann::json* Entity(const nlohmann::json& dump, const std::string& path) {
    for (const auto& e : dump["entities"]) {
      if (e["path"] == path) return &e;
    }
    return nullptr;
  }
  static const nlohmann::json* Component(const nlohmann::json& entity, const std::string& type) {
    for (const auto& c : entity["components"]) {
      if (c["type"] == type) return &c;
    }
    return nullptr;
  }

 private:
  fs::path scratch_;
};

TEST_F(Level2Death, TheRestartPutsHimBackAtTheCheckpointBesideTheEarlierBlood) {
  const auto atShot = nlohmann::json::parse(Run("shot", kStandingAtTheShot));
  const nlohmann::json* shooter = Entity(atShot, "Guy");
  ASSERT_NE(shooter, nullptr);
  const float shotX = (*shooter)["position"][0].get<float>();

  const std::string text = Run("full", kFrames);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text, Run("again", kFrames)) << "two runs of one script differ";
  EXPECT_TRUE(Saved("full")) << "the checkpoint saved";
  const auto dump = nlohmann::json::parse(text);
  EXPECT_EQ(dump["scene"], "Level2");

  const nlohmann::json& manager = *Component(*Entity(dump, "GameManager"), "GameManager");
  EXPECT_EQ(manager["deaths"], 1);
  EXPECT_EQ(manager["gameState"], "InGame");
  EXPECT_EQ(Entity(dump, "GameOverScreen"), nullptr) << "the screen went after the restart";

  const nlohmann::json* guy = Entity(dump, "Guy");
  ASSERT_NE(guy, nullptr);
  const float x = (*guy)["position"][0].get<float>();
  const float y = (*guy)["position"][1].get<float>();
  EXPECT_NEAR(x, shotX, 0.01f) << "where he stood when the checkpoint was hit";
  EXPECT_GT(std::abs(x - 4), 1) << "not the level's own start";
  EXPECT_NEAR(y, 3, 0.05f);

  const nlohmann::json* remains = Entity(dump, "DeadBody");
  ASSERT_NE(remains, nullptr) << "the remains outlived the reload";
  EXPECT_TRUE((*remains)["persistent"].get<bool>());
  EXPECT_TRUE((*Component(*remains, "PlayerDeadBody"))["componentRemoved"].get<bool>());
  int splats = 0;
  for (const auto& e : dump["entities"]) {
    const std::string path = e["path"];
    if (path.rfind("DeadBody/", 0) != 0) continue;
    EXPECT_NE(Component(e, "BloodSplat"), nullptr) << path << ": only splats are left";
    EXPECT_EQ(Component(e, "Rigidbody2D"), nullptr) << path;
    EXPECT_NEAR(e["position"][1].get<float>(), 3, 0.15f) << path << " lies on the ground";
    ++splats;
  }
  EXPECT_GT(splats, 5);
}

}  // namespace
