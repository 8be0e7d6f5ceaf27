#include <gtest/gtest.h>

#include "engine/ui/UiFixture.h"

using namespace engine;

namespace {

class Buttons : public UiTest {
 protected:
  Buttons() : canvas(AddCanvas()) {
    start = &AddButton("Start", canvas, {10, 10}, {50, 20});
    quit = &AddButton("Quit", canvas, {70, 10}, {50, 20});
  }
  void Press(Vec2 canvasPoint, bool down) { ui->PointerEvent(Screen(canvasPoint.x, canvasPoint.y), down); }

  Entity& canvas;
  Button* start;
  Button* quit;
};

TEST_F(Buttons, AClickIsDownAndUpOnTheSameButton) {
  struct Case {
    const char* name;
    Vec2 down, up;
    int startClicks, quitClicks;
  };
  const Case cases[] = {
      {"on start", {20, 20}, {30, 25}, 1, 0},
      {"on quit", {100, 20}, {100, 20}, 0, 1},
      {"start to quit", {20, 20}, {100, 20}, 0, 0},
      {"start to nothing", {20, 20}, {20, 100}, 0, 0},
      {"nothing to start", {20, 100}, {20, 20}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clicks.clear();
    Press(c.down, true);
    Press(c.up, false);
    EXPECT_EQ(clicks["Start"], c.startClicks);
    EXPECT_EQ(clicks["Quit"], c.quitClicks);
    EXPECT_FALSE(start->pressed());
    EXPECT_FALSE(quit->pressed());
  }
}

TEST_F(Buttons, TheTopmostTargetTakesThePointer) {
  Image& cover = AddPanel("Cover", canvas, {0, 0}, {64, 64}, {0, 0, 0, 0.5f});
  auto& group = cover.entity().AddComponent<CanvasGroup>();
  struct Case {
    const char* name;
    bool raycastTarget, blocksRaycasts, startInteractable;
    bool reachesStart;
  };
  const Case cases[] = {
      {"a panel over it shields it", true, true, true, false},
      {"a panel that is no raycast target", false, true, true, true},
      {"a group that lets the pointer through", true, false, true, true},
      {"a button that is not interactable", false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cover.raycastTarget = c.raycastTarget;
    group.blocksRaycasts = c.blocksRaycasts;
    start->interactable = c.startInteractable;
    EXPECT_EQ(ui->ButtonAt(Screen(20, 20)), c.reachesStart ? start : nullptr);
    clicks.clear();
    Press({20, 20}, true);
    Press({20, 20}, false);
    EXPECT_EQ(clicks["Start"], c.reachesStart ? 1 : 0);
  }
  EXPECT_EQ(ui->ButtonAt(Screen(100, 20)), quit) << "outside the panel";
}

TEST_F(Buttons, FindByLabelSkipsHiddenAndLockedButtons) {
  Button* found = ui->FindButtonByLabel("Quit");
  ASSERT_EQ(found, quit);
  found->Click();
  EXPECT_EQ(clicks["Quit"], 1);
  EXPECT_EQ(ui->FindButtonByLabel("Nothing"), nullptr);

  Entity& dialog = AddElement("Dialog", canvas, {0, 60}, {128, 60});
  auto& group = dialog.AddComponent<CanvasGroup>();
  Button& hidden = AddButton("Again", dialog, {10, 70}, {50, 20});
  Button& shown = AddButton("Again", canvas, {70, 70}, {50, 20});
  struct Case {
    const char* name;
    float alpha;
    bool interactable, active;
    Button* found;
  };
  const Case cases[] = {
      {"the first in drawing order", 1, true, true, &hidden},
      {"faded out", 0, true, true, &shown},
      {"locked", 1, false, true, &shown},
      {"inactive", 1, true, false, &shown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    group.alpha = c.alpha;
    group.interactable = c.interactable;
    dialog.SetActive(c.active);
    EXPECT_EQ(ui->FindButtonByLabel("Again"), c.found);
  }
  shown.interactable = false;
  EXPECT_EQ(ui->FindButtonByLabel("Again"), nullptr);
}

TEST_F(Buttons, ClickPressesItProgrammaticallyOnlyWhenItCanBePressed) {
  start->Click();
  EXPECT_EQ(clicks["Start"], 1);
  start->interactable = false;
  start->Click();
  start->interactable = true;
  start->entity().SetActive(false);
  start->Click();
  EXPECT_EQ(clicks["Start"], 1);
}

TEST_F(Buttons, TheTargetIsTintedByState) {
  Image* image = start->GetComponent<Image>();
  ASSERT_NE(image, nullptr);
  auto tint = [&] {
    world.Render();
    return image->tint();
  };
  EXPECT_EQ(tint(), start->normalColor);
  ui->PointerMove(Screen(20, 20));
  EXPECT_EQ(tint(), start->highlightedColor);
  Press({20, 20}, true);
  EXPECT_EQ(tint(), start->pressedColor);
  ui->PointerMove(Screen(20, 100));
  EXPECT_EQ(tint(), start->normalColor) << "dragged off";
  Press({20, 100}, false);
  canvas.AddComponent<CanvasGroup>().interactable = false;
  EXPECT_EQ(tint(), start->disabledColor);
  // The tint reaches the pixels: a white image in the disabled colour over black.
  EXPECT_TRUE(rendertest::Near(Pixel(20, 128 - 20), {100, 100, 100}, 3));
}

/// Receives a button's onClick bound in a scene file.
class MenuProbe : public Component {
  RIFFRUN_COMPONENT(MenuProbe)
 public:
  std::string started;
  void Start(std::string level) { started = std::move(level); }
};
RIFFRUN_REGISTER_COMPONENT(MenuProbe);
RIFFRUN_METHOD(MenuProbe, Start);

TEST_F(Buttons, ASceneFileMenuLoadsAndItsButtonsCallTheirBindings) {
  ASSERT_TRUE(world.LoadScene("Menu"));
  EXPECT_TRUE(log.empty()) << log.front();
  Button* play = ui->FindButtonByLabel("Play");
  ASSERT_NE(play, nullptr);
  auto rect = ui->ScreenRect(play->entity());
  ASSERT_TRUE(rect.has_value());
  // 1280x720 reference on a 128-pixel square screen scales by height: 0.1775... a unit.
  const Vec2 centre(rect->x + rect->w / 2, rect->y + rect->h / 2);
  EXPECT_NEAR(centre.x, 64, 0.5f);
  ui->PointerEvent(centre, true);
  ui->PointerEvent(centre, false);
  auto* probe = world.FindObjectOfType<MenuProbe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->started, "Level1");
}

}  // namespace
