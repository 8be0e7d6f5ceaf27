// Screenshots through a restart and through the menu's fade into a level: one overlay at a time,
// and the loading screen's words only ever over its own opaque backdrop.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/GameRun.h"
#include "support/Screenshot.h"

namespace {

constexpr Rgb kBackdrop{0x14, 0x0e, 0x1c};

// Boxes in fractions of the view (the layouts are made for 1280x720).
/// Light cream letters on a dark ground in the box of "Loading..." (not the cream of a parchment panel).
bool LoadingWords(const Screenshot& s) {
  const auto cream = [](Rgb c) { return c.r >= 200 && c.g >= 185 && c.b >= 150 && c.r - c.b >= 25; };
  const auto dark = [](Rgb c) { return c.r + c.g + c.b < 180; };
  return s.Count(0.27f, 0.36f, 0.73f, 0.47f, cream) >= 20 &&
         s.Count(0.27f, 0.36f, 0.73f, 0.47f, dark) * 2 >= s.Area(0.27f, 0.36f, 0.73f, 0.47f);
}
bool GameOverWords(const Screenshot& s) {
  const auto red = [](Rgb c) { return c.r >= 80 && c.r >= 2 * c.g + 20 && c.r >= 2 * c.b + 20; };
  return s.Count(0.23f, 0.37f, 0.77f, 0.49f, red) >= 20;
}
/// The top-left corner, where no overlay has words, is all backdrop.
bool Covered(const Screenshot& s) {
  return s.Count(0, 0, 0.125f, 0.1f, [](Rgb c) { return c == kBackdrop; }) == s.Area(0, 0, 0.125f, 0.1f);
}

class Overlays : public GameRunTest {
 protected:
  /// Plays `scene` on `script` at 640x360 with a screenshot of every frame in [first, last].
  std::vector<Screenshot> Shots(const std::string& scene, const std::string& script, int first, int last) {
    std::string args = "--size 640x360";
    for (int f = first; f <= last; ++f) args += " --screenshot " + std::to_string(f) + ":'" + File(f) + "'";
    Play("shots", scene, last + 1, Script(script), {}, args);
    std::vector<Screenshot> shots;
    for (int f = first; f <= last; ++f) {
      shots.emplace_back(File(f));
      EXPECT_TRUE(shots.back().loaded()) << shots.back().error;
    }
    return shots;
  }
  std::string File(int frame) const { return (scratch / ("f" + std::to_string(frame) + ".png")).string(); }

  /// The loading screen speaks only over its opaque backdrop; true when it spoke at all.
  static bool LoadingCoversWhatIsUnder(const std::vector<Screenshot>& shots, int first) {
    bool spoke = false;
    for (std::size_t i = 0; i < shots.size(); ++i) {
      if (!shots[i].loaded() || !LoadingWords(shots[i])) continue;
      spoke = true;
      EXPECT_TRUE(Covered(shots[i])) << "frame " << first + static_cast<int>(i) << ": \"Loading...\" over the view";
    }
    return spoke;
  }
};

TEST_F(Overlays, ARestartGoesFromGameOverToLoadingToTheLevelOneAtATime) {
  // The Guy dies in Level2; the script presses Restart at frame 300.
  constexpr int kFirst = 296, kLast = 470;
  const std::vector<Screenshot> shots = Shots("Level2", "level2_death.txt", kFirst, kLast);
  ASSERT_EQ(shots.size(), static_cast<std::size_t>(kLast - kFirst + 1));
  ASSERT_TRUE(shots.front().loaded());
  EXPECT_TRUE(GameOverWords(shots.front())) << "the game over is up before the restart";
  EXPECT_TRUE(LoadingCoversWhatIsUnder(shots, kFirst)) << "the restart went through the loading screen";
  bool loadingSeen = false;
  for (std::size_t i = 0; i < shots.size(); ++i) {
    if (!shots[i].loaded()) continue;
    const int frame = kFirst + static_cast<int>(i);
    const bool gameOver = GameOverWords(shots[i]);
    loadingSeen = loadingSeen || LoadingWords(shots[i]) || Covered(shots[i]);
    EXPECT_FALSE(gameOver && loadingSeen) << "frame " << frame << ": the game over after the loading screen came";
  }
  ASSERT_TRUE(shots.back().loaded());
  EXPECT_FALSE(Covered(shots.back()) || LoadingWords(shots.back()) || GameOverWords(shots.back()))
      << "the level is in view again";
}

TEST_F(Overlays, TheLoadingScreenCoversTheMenuBeforeItSpeaks) {
  // A new game: the character is picked at frame 110; the selector waits a second and fades out.
  const std::vector<Screenshot> shots = Shots("MainScreen", "menu_new_game.txt", 160, 260);
  EXPECT_TRUE(LoadingCoversWhatIsUnder(shots, 160)) << "the menu went through the loading screen";
}

// The menu's questions are written on the dialog's parchment, not on the wooden frame around it.
TEST_F(Overlays, TheMenusQuestionsStayOnTheParchment) {
  // The frame is the outer twelfth of the box's width on each side (640 of the 1280 columns);
  // the rows are the message's, between the title and the buttons.
  const auto ink = [](Rgb c) {
    return std::abs(c.r - 0x2b) <= 8 && std::abs(c.g - 0x1d) <= 8 && std::abs(c.b - 0x0e) <= 8;
  };
  struct Question {
    const char* button;
    const char* data;
    const char* words;
  };
  for (const auto& [button, data, words] :
       {Question{"New Game", "newgame", "lose your progress"}, Question{"Exit", "exit", "Do you want to Exit?"}}) {
    SeedSave(data, {{"currentScene", "Level3"}});
    const auto click = WriteScratch("ask.txt", std::string("20 click \"") + button + "\"\n");
    const std::string shot = (scratch / "question.png").string();
    Play("ask", "MainScreen", 91, click, data, "--screenshot 90:'" + shot + "'");
    const Screenshot s(shot);
    ASSERT_TRUE(s.loaded()) << s.error;
    EXPECT_GT(s.Count(0.2917f, 0.38f, 0.7083f, 0.6f, ink), 200) << words << ": the question is up";
    EXPECT_EQ(s.Count(0.25f, 0.38f, 0.2917f, 0.6f, ink) + s.Count(0.7083f, 0.38f, 0.75f, 0.6f, ink), 0)
        << words << ": ink on the frame";
  }
}

// The achievements' and the leaderboards' rows start on the parchment: the left frame of their
// panel (760 of the 1280 columns, its outer twelfth) holds nothing but its own wood.
TEST_F(Overlays, TheServicesPanelsKeepTheirIconsOffTheFrame) {
  const auto wood = [](Rgb c) { return c.r == 200 && c.g == 142 && c.b == 84; };
  for (const char* button : {"Achievements", "Leaderboard"}) {
    const auto click = WriteScratch("open.txt", std::string("20 click \"") + button + "\"\n");
    const std::string shot = (scratch / "panel.png").string();
    Play("panel", "MainScreen", 61, click, {}, "--screenshot 60:'" + shot + "'");
    const Screenshot s(shot);
    ASSERT_TRUE(s.loaded()) << s.error;
    EXPECT_EQ(s.Count(0.22f, 0.25f, 0.25f, 0.55f, wood), s.Area(0.22f, 0.25f, 0.25f, 0.55f)) << button;
  }
}

// The controls' buttons stand on the parchment: the bottom frame of the panel (640 of the 720
// rows, its outer twelfth) shows no button under it.
TEST_F(Overlays, TheControlsButtonsStayOffTheBottomFrame) {
  const auto blue = [](Rgb c) { return c.b > c.r + 40; };
  const auto open = WriteScratch("controls.txt", "20 click \"Settings\"\n25 click \"Controls\"\n");
  const std::string shot = (scratch / "controls.png").string();
  Play("controls", "MainScreen", 81, open, {}, "--screenshot 80:'" + shot + "'");
  const Screenshot s(shot);
  ASSERT_TRUE(s.loaded()) << s.error;
  EXPECT_GT(s.Count(0.3f, 0.8f, 0.7f, 0.87f, blue), 1000) << "the buttons are up";
  EXPECT_EQ(s.Count(0.25f, 0.875f, 0.75f, 0.94f, blue), 0);
}

// The credits from the extras cover the menu: the key that ends them leaves the extras open as
// they were and presses nothing under them.
TEST_F(Overlays, TheCreditsFromTheExtrasEndOnAKeyThatPressesNothingElse) {
  const auto script = WriteScratch("credits.txt", "10 click \"Extras\"\n40 click \"Credits\"\n150 key Return\n");
  const auto canvasOn = [](const nlohmann::json& dump, const std::string& path) {
    const nlohmann::json* e = Entity(dump, path);
    const nlohmann::json* canvas = e ? Component(*e, "Canvas") : nullptr;
    return canvas && (*e)["active"] && (*canvas)["enabled"];
  };
  const GameRun up = Play("up", "MainScreen", 140, script);
  EXPECT_NE(Entity(up.dump, "CreditsScreen"), nullptr);

  const GameRun after = Play("after", "MainScreen", 260, script);
  EXPECT_EQ(Entity(after.dump, "CreditsScreen"), nullptr) << "gone after the key";
  EXPECT_TRUE(canvasOn(after.dump, "Menu"));
  EXPECT_TRUE(canvasOn(after.dump, "ExtrasPanel"));
  const std::string shown = "CreditsScreen: Play time";
  const std::size_t first = after.log.find(shown);
  ASSERT_NE(first, std::string::npos) << after.log;
  EXPECT_EQ(after.log.find(shown, first + 1), std::string::npos) << "the key pressed Credits again";
  EXPECT_EQ(after.log.find("_LoadScene"), std::string::npos);
}

}  // namespace
