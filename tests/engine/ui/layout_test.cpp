/*
 * Checks where interface elements end up, by numbers and without drawing: RectTransform::Layout
 * against a parent rectangle, Canvas::ScaleFor against screen sizes, and then whole trees through
 * ui->ScreenRect. Layout rectangles have y growing upwards, whereas ScreenRect answers in pixels
 * with y counted down from the top. The tree tests change components and ask again with no render
 * in between.
 */
#include <gtest/gtest.h>

#include "engine/ui/UiFixture.h"
#include "engine/ui/VerticalLayoutGroup.h"

using namespace engine;

namespace {

TEST(RectTransformLayout, AnchorsPivotPositionAndSize) {
  const Rect parent{{0, 0}, {200, 100}};
  struct Case {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
    Rect expected;
  };
  // The anchors span a box in the parent, sizeDelta is added to its size, and the position shifts
  // the pivot point from the anchor. Pinned top-right: (200, 100) plus (-10, -10) puts the top
  // right corner at (190, 90), and 50 by 20 back from there is (140, 70). Stretched: 200 - 20 by
  // 100 - 20 leaves 10 on each side.
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 20}, {{75, 40}, {125, 60}}},
      {"pinned top-right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 20}, {{140, 70}, {190, 90}}},
      {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {{10, 10}, {190, 90}}},
      {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 30}, {{0, 5}, {200, 35}}},
      {"pivot off-centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}, {0, 0}, {40, 10}, {{60, 50}, {100, 60}}},
  };
  World world;
  Entity& e = world.CreateEntity();
  auto& rt = e.AddComponent<RectTransform>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.anchoredPosition = c.position;
    rt.sizeDelta = c.sizeDelta;
    EXPECT_EQ(rt.Layout(parent), c.expected);
  }
}

TEST(CanvasScaling, FollowsTheScreenByTheMatchFactor) {
  struct Case {
    Vec2 screen;
    float match;
    float scale;
  };
  // Match 0 follows the width against 1280 and match 1 the height against 720. In between, the two
  // ratios do not blend as a plain average: 2560 by 360 gives 2 and 0.5, whose even blend is 1
  // rather than 1.25.
  const Case cases[] = {
      {{1280, 720}, 1, 1},   {{640, 360}, 1, 0.5f}, {{2560, 720}, 1, 1},
      {{2560, 720}, 0, 2},   {{2560, 360}, 0.5f, 1}, {{1920, 1080}, 0.5f, 1.5f},
  };
  World world;
  auto& canvas = world.CreateEntity().AddComponent<Canvas>();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y) + " match " + std::to_string(c.match));
    canvas.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas.ScaleFor(c.screen), c.scale, 1e-5f);
  }
}

class Layouts : public UiTest {};

TEST_F(Layouts, ElementsNestInsideTheScaledCanvas) {
  Entity& root = AddCanvas();
  auto* canvas = root.GetComponent<Canvas>();
  ASSERT_NE(canvas, nullptr);
  canvas->referenceResolution = {256, 256};  // half a pixel a unit here
  Entity& panel = world.CreateEntity("Panel", &root);
  auto& stretch = panel.AddComponent<RectTransform>();
  stretch.anchorMin = {0, 0};
  stretch.anchorMax = {1, 1};
  stretch.sizeDelta = {-64, -64};  // 32 units in from every edge
  Entity& corner = AddElement("Corner", panel, {10, 20}, {40, 30});
  Entity& filler = world.CreateEntity("Filler", &corner);  // no RectTransform: fills its parent

  struct Case {
    const Entity* entity;
    PixelRect expected;
  };
  // The panel is 256 - 64 = 192 units, so 96 pixels from pixel 16. The corner starts 32 + 10 = 42
  // units across, pixel 21; its top is 32 + 20 + 30 = 82 units up, 41 pixels, which is row 128 -
  // 41 = 87.
  for (const Case& c : {Case{&panel, {16, 16, 96, 96}}, Case{&corner, {21, 87, 20, 15}}, Case{&filler, {21, 87, 20, 15}}}) {
    SCOPED_TRACE(c.entity->name());
    auto r = ui->ScreenRect(*c.entity);
    ASSERT_TRUE(r.has_value());
    EXPECT_FLOAT_EQ(r->x, c.expected.x);
    EXPECT_FLOAT_EQ(r->y, c.expected.y);
    EXPECT_FLOAT_EQ(r->w, c.expected.w);
    EXPECT_FLOAT_EQ(r->h, c.expected.h);
  }
  // The filler's own switch stays on; hiding its parent is enough to leave it without a rectangle.
  corner.SetActive(false);
  EXPECT_FALSE(ui->ScreenRect(filler).has_value());
}

// A column of three 20-unit rows, 4 apart, starting 6 below the column's top (y 100 on the
// 128-unit canvas, which is screen y 28 counted from the top): hiding the middle one moves the
// last one up into its place; each keeps its own x and width.
TEST_F(Layouts, AColumnStacksItsShownChildrenWithoutGaps) {
  Entity& root = AddCanvas();
  Entity& column = AddElement("Column", root, {10, 0}, {100, 100});
  auto& group = column.AddComponent<VerticalLayoutGroup>();
  group.spacing = 4;
  group.paddingTop = 6;
  Entity& first = AddElement("First", column, {0, 70}, {100, 20});
  Entity& second = AddElement("Second", column, {0, 0}, {100, 20});
  Entity& third = AddElement("Third", column, {20, 0}, {50, 20});
  // Only for shown elements, since a hidden one has no rectangle to read.
  const auto top = [&](const Entity& e) { return ui->ScreenRect(e)->y; };
  // Row 28 plus the padding of 6 gives 34, and each next row adds 20 + 4. The children's own y
  // values (70, 0, 0) play no part until the group is switched off.
  EXPECT_FLOAT_EQ(top(first), 34);
  EXPECT_FLOAT_EQ(top(second), 58);
  EXPECT_FLOAT_EQ(top(third), 82);
  EXPECT_FLOAT_EQ(ui->ScreenRect(third)->x, 30) << "its own horizontal place";
  EXPECT_FLOAT_EQ(ui->ScreenRect(third)->w, 50);
  second.SetActive(false);
  EXPECT_FLOAT_EQ(top(third), 58) << "no gap where the hidden row was";
  group.SetEnabled(false);
  EXPECT_FLOAT_EQ(top(third), 128 - 20) << "a switched-off column leaves each child where it says";
}

}  // namespace
