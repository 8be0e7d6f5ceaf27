// The pause, played through the game binary: what stands still, what goes on, and where each of
// the panel's ways out leads.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/GameRun.h"

namespace fs = std::filesystem;

namespace {

/// Level3 from its spawn: the Guy runs right, jumps and strums, so that bodies, sequences and
/// animations are all under way when the pause comes at frame 100.
constexpr int kPauseFrame = 100;
constexpr int kPausedFrames = 120;

class Pause : public GameRunTest {
 protected:
  /// The moves of the run, with every frame after the pause shifted by `shift`.
  static std::string Moves(int shift) {
    auto at = [shift](int frame) { return std::to_string(frame > kPauseFrame ? frame + shift : frame); };
    return "10 axis Horizontal 1\n" + at(40) + " axis Horizontal 0\n" + at(60) + " press Jump\n" + at(75) +
           " release Jump\n" + at(90) + " tap Fire1\n" + at(130) + " tap Fire1\n" + at(150) +
           " axis Horizontal 1\n" + at(170) + " press Jump\n" + at(180) + " release Jump\n" + at(200) +
           " axis Horizontal 0\n";
  }
  static std::string PauseAt(int frame) { return std::to_string(frame) + " tap Cancel\n"; }
  /// A save at `scene`, at `x`, `y`, in the data folder of `tag`.
  void WriteSave(const std::string& tag, const std::string& scene, float x, float y) const {
    SeedSave(tag, {{"currentScene", scene}, {"playerLastPosition", {x, y, 0}}, {"playerMoney", 7}});
  }
  /// The dump without its frame count, which counts paused frames too.
  static nlohmann::json Unclocked(nlohmann::json dump) {
    dump.erase("frame");
    return dump;
  }
  /// The same without the pause panel's own entities.
  static nlohmann::json WithoutPanel(nlohmann::json dump) {
    dump = Unclocked(std::move(dump));
    auto& entities = dump["entities"];
    for (auto it = entities.begin(); it != entities.end();) {
      const std::string path = (*it)["path"];
      it = path.rfind("PauseScreen", 0) == 0 ? entities.erase(it) : it + 1;
    }
    return dump;
  }
};

TEST_F(Pause, APausedLevelStandsStillAndGoesOnAsIfNoTimeHadPassed) {
  const auto script = WriteScratch("pause.txt", Moves(kPausedFrames) + PauseAt(kPauseFrame));
  const GameRun atPause = Play("at-pause", "Level3", kPauseFrame + 2, script);
  const GameRun later = Play("later", "Level3", kPauseFrame + 2 + kPausedFrames, script);
  ASSERT_FALSE(atPause.dump.is_discarded());
  ASSERT_NE(Entity(later.dump, "PauseScreen"), nullptr) << "the panel is up";
  EXPECT_TRUE(WithoutPanel(later.dump) == WithoutPanel(atPause.dump)) << "something moved while paused";
  EXPECT_NE(later.log.find("paused"), std::string::npos);

  // Cancel closes the panel again; the rest of the run matches one that never paused.
  const auto resumed =
      WriteScratch("resumed.txt", Moves(kPausedFrames) + PauseAt(kPauseFrame) + PauseAt(kPauseFrame + kPausedFrames));
  const auto unpaused = WriteScratch("unpaused.txt", Moves(0));
  const int end = 260;
  const GameRun a = Play("resumed", "Level3", end + kPausedFrames, resumed);
  const GameRun b = Play("unpaused", "Level3", end, unpaused);
  EXPECT_EQ(Entity(a.dump, "PauseScreen"), nullptr) << "the panel is gone";
  EXPECT_TRUE(Unclocked(a.dump) == Unclocked(b.dump)) << "the runs differ after the pause";
  EXPECT_NE(a.log.find("resumed"), std::string::npos);
}

TEST_F(Pause, MainMenuReachesTheMenuWithTheGuyGoneAndTheSaveUnchanged) {
  WriteSave("menu", "Level3", 10.5f, 3.02f);
  const fs::path save = scratch / "data-menu" / "slot0" / "game.data";
  const std::string before = ReadWholeFile(save);
  const auto script = WriteScratch("menu.txt", "10 axis Horizontal 1\n" + PauseAt(60) + "70 click \"Main Menu\"\n");
  const GameRun run = Play("menu", "Level3", 400, script);
  ASSERT_FALSE(run.dump.is_discarded());
  EXPECT_EQ(run.dump["scene"], "MainScreen");
  EXPECT_EQ(Entity(run.dump, "Guy"), nullptr);
  EXPECT_EQ(Entity(run.dump, "PauseScreen"), nullptr);
  EXPECT_EQ(ReadWholeFile(save), before);
  EXPECT_NE(run.log.find("_LoadScene MainScreen"), std::string::npos) << "through the scene loader";
}

TEST_F(Pause, RestartFromCheckpointPutsTheGuyAtTheSave) {
  WriteSave("restart", "Level3", 10.5f, 3.02f);
  // He walks to about x = 7.8 before the pause.
  const auto script =
      WriteScratch("restart.txt", "10 axis Horizontal 1\n40 axis Horizontal 0\n" + PauseAt(50) + "60 click \"Restart from checkpoint\"\n");
  const GameRun run = Play("restart", "Level3", 300, script);
  ASSERT_FALSE(run.dump.is_discarded());
  EXPECT_EQ(run.dump["scene"], "Level3");
  const nlohmann::json* guy = Entity(run.dump, "Guy");
  ASSERT_NE(guy, nullptr);
  EXPECT_NEAR((*guy)["position"][0].get<float>(), 10.5f, 0.05f);
  EXPECT_EQ(Entity(run.dump, "PauseScreen"), nullptr) << "the panel went once the Guy was placed";
}

TEST_F(Pause, ClosingTheWindowWhilePausedQuitsAtOnceKeepingWhatWasSavedAndNothingElse) {
  WriteSave("close", "Level3", 10.5f, 3.02f);
  const fs::path data = scratch / "data-close";
  const std::string before = ReadWholeFile(data / "slot0" / "game.data");
  // A setting changed on the pause panel is saved as it is changed; the walk since the save is not.
  const auto script = WriteScratch("close.txt", "10 axis Horizontal 1\n" + PauseAt(40) +
                                                    "50 click \"Settings\"\n60 click \"Pause on focus loss: On\"\n"
                                                    "70 close\n");
  const GameRun run = Play("close", "Level3", 100000, script);  // the run's exit status is checked there
  ASSERT_FALSE(run.dump.is_discarded());
  EXPECT_LT(run.dump["frame"].get<int>(), 100);
  EXPECT_NE(Entity(run.dump, "PauseScreen"), nullptr) << "it quit from the pause";
  EXPECT_EQ(ReadWholeFile(data / "slot0" / "game.data"), before);
  const nlohmann::json settings = nlohmann::json::parse(ReadWholeFile(data / "settings.json"), nullptr, false);
  ASSERT_TRUE(settings.is_object());
  EXPECT_EQ(settings["pauseOnFocusLoss"], false);
  for (const auto& entry : fs::recursive_directory_iterator(data)) {
    EXPECT_NE(entry.path().filename().string().front(), '.') << "a temporary file is left: " << entry.path();
  }
  EXPECT_EQ(run.log.find("error: "), std::string::npos) << run.log;
}

TEST_F(Pause, ThePanelAndItsSettingsAreWalkedWithTheKeysAlone) {
  // Down twice to Settings, open it; Cancel closes the settings, then the panel.
  const auto script = WriteScratch("keys.txt",
                                   "30 tap Cancel\n40 axis Vertical -1\n41 axis Vertical 0\n45 axis Vertical -1\n"
                                   "46 axis Vertical 0\n50 tap Submit\n70 tap Cancel\n80 tap Cancel\n");
  struct Case {
    int frames;
    bool settings;
    bool panel;
  };
  for (const Case& c : {Case{60, true, true}, Case{75, false, true}, Case{90, false, false}}) {
    SCOPED_TRACE(c.frames);
    const GameRun run = Play("keys", "Level3", c.frames, script);
    EXPECT_EQ(Entity(run.dump, "SettingsScreen") != nullptr, c.settings);
    EXPECT_EQ(Entity(run.dump, "PauseScreen") != nullptr, c.panel);
  }
}

TEST_F(Pause, CancelInTheMenusGoesBackQuietlyWithoutAskingForAPause) {
  struct Case {
    const char* script;
    const char* closed;  // the screen Cancel took back, if any
  };
  for (const Case& c : {Case{"30 tap Cancel\n40 focus lost\n50 focus gained\n", nullptr},
                        Case{"10 click \"Settings\"\n100 tap Cancel\n", "SettingsScreen"},
                        Case{"10 click \"Characters\"\n100 tap Cancel\n", "CharacterSelectorScreen"}}) {
    SCOPED_TRACE(c.script);
    const GameRun run = Play("menus", "MainScreen", 130, WriteScratch("menus.txt", c.script));
    ASSERT_FALSE(run.dump.is_discarded());
    EXPECT_EQ(run.dump["scene"], "MainScreen");
    EXPECT_EQ(run.log.find("pause"), std::string::npos) << run.log;
    if (c.closed) {
      EXPECT_EQ(Entity(run.dump, c.closed), nullptr);
    }
  }
}

TEST_F(Pause, ACancelThatClosesAListInTheLevelIsNotAPauseAsWell) {
  // The sandbox's object list has the keyboard focus: Submit opens it, Cancel closes it, and only
  // the next Cancel pauses.
  struct Case {
    const char* script;
    bool listOpen;
    bool paused;
  };
  for (const Case& c : {Case{"30 tap Submit\n", true, false}, Case{"30 tap Submit\n40 tap Cancel\n", false, false},
                        Case{"30 tap Submit\n40 tap Cancel\n50 tap Cancel\n", false, true}}) {
    SCOPED_TRACE(c.script);
    const GameRun run = Play("list", "Level30", 60, WriteScratch("list.txt", c.script));
    ASSERT_FALSE(run.dump.is_discarded());
    EXPECT_EQ(Entity(run.dump, "SandboxPanel/Panel/Objects/Dropdown List") != nullptr, c.listOpen);
    EXPECT_EQ(Entity(run.dump, "PauseScreen") != nullptr, c.paused);
  }
}

TEST_F(Pause, IsRefusedWhileLoadingAndInTheGameOver) {
  struct Case {
    const char* scene;
    const char* script;
    const char* refusal;
  };
  for (const Case& c : {Case{"Level3", "30 tap Cancel\n40 click \"Main Menu\"\n45 tap Cancel\n",
                             "pause refused: a scene is loading"},
                        // The Guy walks into Level2's spikes; the game-over screen is up from frame 200.
                        Case{"Level2",
                             "0 axis Horizontal 1\n15 axis Horizontal 0\n60 axis Horizontal 1\n"
                             "150 axis Horizontal 0\n230 tap Cancel\n",
                             "pause refused: the game is over"}}) {
    SCOPED_TRACE(c.script);
    const GameRun run = Play("refused", c.scene, 240, WriteScratch("refused.txt", c.script));
    EXPECT_NE(run.log.find(c.refusal), std::string::npos) << run.log;
  }
}

TEST_F(Pause, TheWindowLosingTheFocusOrTheTouchButtonPausesALevel) {
  for (const char* script : {"30 focus lost\n40 focus gained\n", "30 touch Pause tap\n"}) {
    SCOPED_TRACE(script);
    const GameRun run = Play("other-ways", "Level3", 60, WriteScratch("other-ways.txt", script));
    EXPECT_NE(Entity(run.dump, "PauseScreen"), nullptr) << "it stays paused when the focus comes back";
  }
}

}  // namespace
