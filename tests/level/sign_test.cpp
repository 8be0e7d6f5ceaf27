// The tutorial's signs: the panel comes up near the Guy and names the controls of the device in use.
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"
#include "level/TutorialSign.h"
#include "player/GuyFixture.h"
#include "screens/Overlay.h"

namespace {

class TutorialSignTest : public GuyTest {
 protected:
  /// A sign at x 0 on the floor; its range is 3.
  TutorialSign& Place(const std::string& text) {
    engine::Entity* e = world.Instantiate("Level/TutorialSign", {0, kFloorTop, 0});
    EXPECT_NE(e, nullptr);
    TutorialSign* sign = e->GetComponent<TutorialSign>();
    // The text is replaced after the sign is created, so a test has to run a step before it reads
    // the label.
    sign->text = text;
    return *sign;
  }
  void GuyAt(float x) {
    // He is put in place directly instead of walking, and the step lets the sign measure the new
    // distance.
    guy->transform().SetPosition({x, kFloorTop, 0});
    Step();
  }
  static bool Shown(const TutorialSign& s) { return s.panel->activeSelf(); }
  static std::string Label(const TutorialSign& s) { return s.label->text; }
};

TEST_F(TutorialSignTest, ShowsItsTextOnlyWhileTheGuyIsNear) {
  Spawn({-8, kFloorTop});
  TutorialSign& sign = Place("Press {Jump} to jump.");
  Step();
  EXPECT_FALSE(Shown(sign));
  // 2.5 units to the left is inside the range of 3, and 3.5 to the right is outside it, so both
  // sides of the sign are tried.
  GuyAt(-2.5f);
  EXPECT_TRUE(Shown(sign));
  // A button with two keys is written with "or" between them.
  EXPECT_EQ(Label(sign), "Press Space or Z to jump.");
  GuyAt(3.5f);
  EXPECT_FALSE(Shown(sign)) << "walked past it";
  EXPECT_FALSE(Logged("TutorialSign field"));
}

TEST_F(TutorialSignTest, NamesEveryControlFromTheBindings) {
  // The fixture binds other keys than the usual ones, so a sign with fixed key names would fail.
  // The two keys of an axis are joined by a slash, as in J/L.
  ASSERT_TRUE(input.LoadPlayerBindings(std::string(RIFFRUN_TEST_DIR) + "/engine/input/fixtures/override"));
  Spawn({1, kFloorTop});
  const TutorialSign& sign = Place("{Horizontal} to run, {Jump} to jump, {Fire1} to strum");
  Step();
  EXPECT_EQ(Label(sign), "J/L to run, W to jump, X or Left Ctrl to strum");
}

TEST_F(TutorialSignTest, OnATouchBuildNamesTheButtonsOnTheScreenWithACapitalWhereASentenceStarts) {
  // The platform is set before the sign exists, so its label is made for touch from the start.
  GameManager::instance()->platformId = PlatformId::Android;
  Spawn({1, kFloorTop});
  const TutorialSign& sign = Place("{Horizontal} to run. {Jump} to jump, {Fire1} to strum");
  Step();
  // {Horizontal} opens the text and {Jump} follows a full stop, so both begin with "The"; {Fire1}
  // follows a comma and stays "the".
  EXPECT_EQ(Label(sign),
            "The arrows on the left to run. The arrow button on the right to jump, the round button on the right to "
            "strum");
}

TEST_F(TutorialSignTest, ATextNamingNoControlIsReportedAndShownAsWritten) {
  Spawn({1, kFloorTop});
  // The two mistakes end differently. An unknown name loses its braces and stays as a word, while
  // an open brace is kept as typed, even though Fire1 is a known control.
  const TutorialSign& sign = Place("Press {Jmup} to jump {Fire1");
  Step();
  EXPECT_TRUE(Logged("TutorialSign: TutorialSign field 'text' names no control 'Jmup'"));
  EXPECT_TRUE(Logged("TutorialSign: TutorialSign field 'text' leaves a '{' open"));
  EXPECT_TRUE(Shown(sign));
  EXPECT_EQ(Label(sign), "Press Jmup to jump {Fire1");
}

TEST_F(TutorialSignTest, ItsPanelWaitsForTheLevelsTitleToGo) {
  engine::Entity& title = world.CreateEntity("LevelTitle");
  title.AddComponent<engine::Canvas>();
  // The title is made fully opaque and given its rank before the sign's first step, so the panel
  // has to give way from the beginning.
  title.AddComponent<engine::CanvasGroup>().alpha = 1;
  title.AddComponent<Overlay>().rank = OverlayRank::LevelTitle;
  Spawn({1, kFloorTop});
  const TutorialSign& sign = Place("Press {Jump} to jump.");
  Step();
  // He is in range, so the panel is active. Waiting for the title turns off its canvas, not the
  // panel itself, so the two are checked apart.
  ASSERT_TRUE(Shown(sign));
  const engine::Canvas* canvas = sign.panel->GetComponent<engine::Canvas>();
  EXPECT_FALSE(canvas->enabled()) << "drawn over the title";
  world.Destroy(title);
  // One step without the title is enough for the panel to be drawn.
  Step();
  EXPECT_TRUE(canvas->enabled());
}

}  // namespace
