// Rebinding from the screen, through the game binary: the new key is kept in the player's
// input.json and moves the Guy in the next run; the key it took is swapped, not doubled.
#include <gtest/gtest.h>

#include <fstream>

#include "support/GameRun.h"

namespace fs = std::filesystem;

namespace {

// Runs the game binary with scripted input. A script line starts with the frame of its action, as
// in "105 key X", and the frame count given to Play must reach past the last one. Runs given
// "shared" use the same folder, data-shared, so a later run finds the bindings an earlier one
// left.
class Controls : public GameRunTest {
 protected:
  float GuyHeight(const GameRun& run) const {
    const nlohmann::json* guy = Entity(run.dump, "Guy");
    // A dump without the Guy gives -1000, so the rebound run fails the height check if he is
    // missing.
    return guy ? (*guy)["position"][1].get<float>() : -1000;
  }
};

TEST_F(Controls, ARebindingIsKeptAndUsedAndTheKeyItTookIsSwapped) {
  // X is Fire1's first key: Jump takes it, Fire1 gets Space.
  const auto rebind = WriteScratch("rebind.txt",
                            "90 click \"Settings\"\n95 click \"Controls\"\n100 click \"Jump\"\n105 key X\n");
  const GameRun menu = Play("menu", "MainScreen", 120, rebind, "shared");
  // With exceptions off, malformed text gives a discarded value, which fails is_object() instead
  // of throwing.
  const nlohmann::json file =
      nlohmann::json::parse(ReadWholeFile(scratch / "data-shared" / "input.json"), nullptr, false);
  ASSERT_TRUE(file.is_object()) << menu.log;
  // Only first keys change places: X replaces Space while Z stays, and Fire1 keeps Left Ctrl.
  EXPECT_EQ(file["buttons"]["Jump"]["keys"], nlohmann::json::array({"X", "Z"}));
  EXPECT_EQ(file["buttons"]["Fire1"]["keys"], nlohmann::json::array({"Space", "Left Ctrl"}));

  const auto jump = WriteScratch("jump.txt", "30 key X\n");
  const GameRun rebound = Play("rebound", "Level3", 45, jump, "shared");
  // Without "shared" this run does not see the new bindings, so the same press of X serves as the
  // comparison.
  const GameRun fresh = Play("fresh", "Level3", 45, jump);
  EXPECT_NE(rebound.log.find("player bindings loaded"), std::string::npos);
  EXPECT_GT(GuyHeight(rebound), GuyHeight(fresh) + 0.5f) << "X jumps now, and did not before";
}

TEST_F(Controls, ResetToDefaultsTakesTheRebindingsOutOfTheFile) {
  const auto script = WriteScratch("reset.txt",
                            "90 click \"Settings\"\n95 click \"Controls\"\n100 click \"Jump\"\n105 key K\n"
                            "110 click \"Reset to defaults\"\n");
  // K at frame 105 rebinds Jump, which gives the reset at 110 something to undo.
  const GameRun run = Play("reset", "MainScreen", 120, script, "shared");
  EXPECT_FALSE(fs::exists(scratch / "data-shared" / "input.json")) << run.log;
  EXPECT_NE(run.log.find("the default bindings are back"), std::string::npos);
}

TEST_F(Controls, ADamagedBindingsFileIsSetAsideBeforeTheScreenWritesANewOne) {
  const fs::path data = scratch / "data-shared";
  fs::create_directories(data);
  // The text breaks off after the colon, so it cannot be parsed.
  std::ofstream(data / "input.json") << "{\"buttons\": ";
  const auto script = WriteScratch("rebind.txt", "90 click \"Settings\"\n95 click \"Controls\"\n100 click \"Jump\"\n105 key K\n");
  const GameRun run = Play("damaged", "MainScreen", 120, script, "shared");
  EXPECT_NE(run.log.find("the new bindings start afresh"), std::string::npos) << run.log;
  std::vector<fs::path> aside;
  for (const auto& e : fs::directory_iterator(data)) {
    // Matching by prefix leaves the rest of the name open; exactly one such file may exist, with
    // the damaged text unchanged.
    if (e.path().filename().string().starts_with("input.json.broken")) aside.push_back(e.path());
  }
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadWholeFile(aside[0]), "{\"buttons\": ");
  const nlohmann::json file = nlohmann::json::parse(ReadWholeFile(data / "input.json"), nullptr, false);
  EXPECT_EQ(file["buttons"]["Jump"]["keys"], nlohmann::json::array({"K", "Z"}));
}

}  // namespace
