// The game binary run headless through Level2's death script: shoot the checkpoint, walk into
// the spikes, restart from the game-over screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/GameRun.h"

namespace fs = std::filesystem;

namespace {

// Long enough for the restart, the reload and the placement 0.1 s after it.
constexpr int kFrames = 480;
// The script has fired at the checkpoint and stands still; it walks on at frame 60.
constexpr int kStandingAtTheShot = 59;

class Level2Death : public GameRunTest {
 protected:
  /// Runs the script for `frames` frames with a data folder of its own; the dump's text.
  std::string Run(const std::string& tag, int frames) {
    return Play(tag, "Level2", frames, Script("level2_death.txt")).dumpText;
  }
  bool Saved(const std::string& tag) const { return fs::exists(scratch / ("data-" + tag) / "slot0" / "game.data"); }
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
