// The game binary run headless from the menu: a new game played to a checkpoint, then a second
// run on the same data folder that continues it; and an exit from the menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/GameRun.h"

namespace fs = std::filesystem;

namespace {

nlohmann::json ReadJson(const fs::path& path) { return nlohmann::json::parse(ReadWholeFile(path), nullptr, false); }

class FromTheMenu : public GameRunTest {
 protected:
  /// One headless run from the menu on the shared data folder; the dump.
  nlohmann::json Run(const std::string& script, int frames, const std::string& tag) {
    return Play(tag, "MainScreen", frames, Script(script), "shared").dump;
  }
  /// What `riffrun save show` makes of the slot's save.
  nlohmann::json ShowSave() const { return SaveShow(data() / "slot0" / "game.data"); }
  fs::path data() const { return scratch / "data-shared"; }
};

TEST_F(FromTheMenu, ANewGameSavedAtTheCheckpointIsContinuedThereNextTime) {
  const nlohmann::json first = Run("menu_new_game.txt", 800, "first");
  ASSERT_FALSE(first.is_discarded());
  EXPECT_EQ(first["scene"], "Level1");
  const nlohmann::json saved = ShowSave();
  ASSERT_FALSE(saved.is_discarded()) << "riffrun save show printed no JSON";
  EXPECT_EQ(saved["characterSelected"], 1) << "the second character was picked";
  EXPECT_EQ(saved["currentScene"], "Level1");
  ASSERT_TRUE(saved["playerLastPosition"].is_array()) << "the checkpoint saved the Guy's position";
  const float savedX = saved["playerLastPosition"][0].get<float>();
  EXPECT_GT(savedX, 40.0f) << "up on the high ledge";
  EXPECT_LT(savedX, 50.0f) << "short of the checkpoint";

  const nlohmann::json board = ReadJson(data() / "playgames.json");
  ASSERT_FALSE(board.is_discarded());
  EXPECT_TRUE(board["achievements"].empty()) << "the giant's hall is far from here";

  const nlohmann::json second = Run("menu_continue.txt", 300, "second");
  ASSERT_FALSE(second.is_discarded());
  EXPECT_EQ(second["scene"], "Level1");
  const nlohmann::json* guy = Entity(second, "Guy");
  ASSERT_NE(guy, nullptr);
  EXPECT_NEAR((*guy)["position"][0].get<float>(), savedX, 0.01f);
  EXPECT_NEAR((*guy)["position"][1].get<float>(), saved["playerLastPosition"][1].get<float>(), 0.05f);
  EXPECT_EQ(ShowSave(), saved) << "continuing saves nothing new";
}

TEST_F(FromTheMenu, ExitAnsweredYesEndsTheRunAtOnce) {
  const nlohmann::json dump = Run("menu_exit.txt", 100000, "exit");
  ASSERT_FALSE(dump.is_discarded());
  EXPECT_LT(dump["frame"].get<int>(), 100);
  EXPECT_EQ(dump["scene"], "MainScreen");
  EXPECT_FALSE(fs::exists(data() / "slot0" / "game.data")) << "quitting saves nothing";
}

}  // namespace
