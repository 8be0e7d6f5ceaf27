// The player's settings file: every field checked on its own, a damaged file set aside, and a
// change made on the screen kept for the next run.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "game/Settings.h"
#include "support/GameRun.h"

namespace fs = std::filesystem;

namespace {

// Each case puts a valid "fullscreen" beside at most one other field, so a reader that gave up at
// the first bad value would lose the good one and fail here.
TEST(SettingsFile, EachBadFieldIsNamedAndKeepsItsDefaultTheRestIsTaken) {
  struct Case {
    const char* json;
    const char* field;  // named in the one message, or nullptr for none
  };
  // The first case is all good and expects no message. The others cover a number out of range
  // (1.5), a wrong type ("loud", or 1 for a flag), a width of 100 that is refused, a fractional
  // width, an array one number short, and a key that is no setting at all.
  for (const Case& c : {Case{R"({"musicVolume": 0.3, "fullscreen": true})", nullptr},
                        Case{R"({"musicVolume": 1.5, "fullscreen": true})", "musicVolume"},
                        Case{R"({"effectsVolume": "loud", "fullscreen": true})", "effectsVolume"},
                        Case{R"({"pauseOnFocusLoss": 1, "fullscreen": true})", "pauseOnFocusLoss"},
                        Case{R"({"windowSize": [100, 720], "fullscreen": true})", "windowSize"},
                        Case{R"({"windowSize": [1280.5, 720], "fullscreen": true})", "windowSize"},
                        Case{R"({"windowSize": [1280], "fullscreen": true})", "windowSize"},
                        Case{R"({"volume": 1, "fullscreen": true})", "volume"}}) {
    SCOPED_TRACE(c.json);
    std::vector<std::string> errors;
    const Settings s = Settings::FromJson(nlohmann::json::parse(c.json), "settings.json", errors);
    EXPECT_TRUE(s.fullscreen) << "the good field is taken";
    // This has to stop the test on a mismatch, because errors[0] is read just below.
    ASSERT_EQ(errors.size(), c.field ? 1u : 0u);
    if (c.field) {
      // rfind with position 0 can match at the very start alone, so the message has to begin with
      // the file name and then the field, as in "settings.json: musicVolume:".
      EXPECT_EQ(errors[0].rfind(std::string("settings.json: ") + c.field + ":", 0), 0u) << errors[0];
      Settings defaults;
      defaults.fullscreen = true;
      // Comparing whole structs also catches a bad field that disturbs a different setting.
      EXPECT_EQ(s, defaults) << "the bad field keeps its default";
    }
  }
}

TEST(SettingsFile, WhatIsWrittenReadsBackTheSame) {
  Settings s;
  // 0.4 has no exact binary form, so this also checks that the float survives the trip through
  // JSON unchanged.
  s.musicVolume = 0.4f;
  s.effectsVolume = 0;
  s.fullscreen = true;
  s.windowWidth = 1600;
  s.windowHeight = 900;
  s.muteOnFocusLoss = false;
  s.pauseOnFocusLoss = false;
  s.showTouchControls = false;
  std::vector<std::string> errors;
  EXPECT_EQ(Settings::FromJson(s.ToJson(), "settings.json", errors), s);
  EXPECT_TRUE(errors.empty());
}

class SettingsRun : public GameRunTest {
 protected:
  // Runs started with "shared" as their last argument read and write this one directory, which is
  // how a second run sees what the first one saved.
  fs::path data() const { return scratch / "data-shared"; }
  /// The files the game set aside ("settings.json.broken-<when>").
  std::vector<fs::path> SetAside() const {
    std::vector<fs::path> found;
    // The iterator throws when the directory does not exist, so the directory has to be there
    // before this is called.
    for (const auto& entry : fs::directory_iterator(data())) {
      if (entry.path().filename().string().starts_with("settings.json.broken")) found.push_back(entry.path());
    }
    return found;
  }
};

TEST_F(SettingsRun, AChangeOnTheScreenIsKeptForTheNextRun) {
  // The second click finds its button by the whole label, so it also relies on the setting
  // starting as On.
  const auto change = WriteScratch("change.txt", "90 click \"Settings\"\n95 click \"Pause on focus loss: On\"\n");
  const GameRun first = Play("first", "MainScreen", 110, change, "shared");
  // With exceptions turned off, a missing or half-written file gives a discarded value instead of
  // a throw, and the next check can then print the game's log.
  const nlohmann::json saved = nlohmann::json::parse(ReadWholeFile(data() / "settings.json"), nullptr, false);
  ASSERT_TRUE(saved.is_object()) << first.log;
  EXPECT_EQ(saved["pauseOnFocusLoss"], false);

  // Next time the window losing the focus leaves the level running.
  const GameRun second = Play("second", "Level3", 60, WriteScratch("focus.txt", "30 focus lost\n"), "shared");
  EXPECT_NE(second.log.find("settings loaded"), std::string::npos);
  EXPECT_EQ(Entity(second.dump, "PauseScreen"), nullptr);
}

TEST_F(SettingsRun, TheFullscreenKeyIsKeptForTheNextRunLikeTheScreensToggle) {
  fs::create_directories(data());
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // game starts.
  std::ofstream(data() / "settings.json") << R"({"musicVolume": 0.5})";
  struct Case {
    const char* scene;
    const char* script;
    bool fullscreen;
  };
  // The second run starts in fullscreen from the file and leaves it from the pause panel.
  for (const Case& c : {Case{"MainScreen", "30 tap Fullscreen\n", true},
                        Case{"Level3", "30 tap Cancel\n40 tap Fullscreen\n", false}}) {
    SCOPED_TRACE(c.script);
    // The cases depend on their order: the first leaves "fullscreen" true in the shared file, and
    // the second has to turn that same value back to false.
    const GameRun run = Play("key", c.scene, 60, WriteScratch("key.txt", c.script), "shared");
    const nlohmann::json saved = nlohmann::json::parse(ReadWholeFile(data() / "settings.json"), nullptr, false);
    ASSERT_TRUE(saved.is_object()) << run.log;
    EXPECT_EQ(saved["fullscreen"], c.fullscreen);
    EXPECT_EQ(saved["musicVolume"], 0.5) << "the other settings are kept";
  }
}

TEST_F(SettingsRun, ADamagedOrForeignFileIsSetAsideAndTheDefaultsUsed) {
  // In turn: JSON cut short, valid JSON that is not an object, and an object holding none of the
  // game's settings.
  for (const char* content : {"{\"musicVolume\": 0.5,", "[1, 2, 3]", "{\"axes\": {}}"}) {
    SCOPED_TRACE(content);
    // A file set aside by the previous pass would otherwise be counted again below.
    fs::remove_all(data());
    fs::create_directories(data());
    std::ofstream(data() / "settings.json") << content;
    // With the defaults, losing the focus pauses.
    const GameRun run = Play("damaged", "Level3", 60, WriteScratch("focus.txt", "30 focus lost\n"), "shared");
    EXPECT_NE(run.log.find("the default settings are used"), std::string::npos) << run.log;
    const std::vector<fs::path> aside = SetAside();
    ASSERT_EQ(aside.size(), 1u);
    // Setting the file aside must keep its bytes, so the player can still recover what was in it.
    EXPECT_EQ(ReadWholeFile(aside[0]), content);
    EXPECT_NE(Entity(run.dump, "PauseScreen"), nullptr);
  }
}

}  // namespace
