/*
 * Renders small canvases onto the 128 by 128 pixel test screen and reads pixels back to check draw
 * order, group alpha, sprite aspect, text placement, wrapping and the fallback font. A test builds
 * its tree with AddCanvas, AddElement and AddPanel, calls world.Render(), and then looks at Pixel
 * or InkColumns; a changed component needs another render before it shows. Element positions count
 * up from the bottom left corner while pixel rows count down from the top, hence the 128 - y in
 * places.
 */
#include <gtest/gtest.h>

#include "engine/render/Bitmap.h"
#include "engine/ui/UiFixture.h"

using namespace engine;
using namespace rendertest;

namespace {

class Canvases : public UiTest {
 protected:
  /// Columns of the 128-pixel-wide screen between rows y0 and y1 where something brighter than the
  /// background shows.
  std::pair<int, int> InkColumns(int y0, int y1) const {
    int first = -1, last = -1;
    for (int x = 0; x < 128; ++x) {
      for (int y = y0; y < y1; ++y) {
        const SDL_Color c = Pixel(x, y);
        // Blue is left out of the sum, so this finds white, red or green ink, while pure blue
        // gives 0 and counts as background.
        if (c.r + c.g > 100) {
          if (first < 0) first = x;
          last = x;
          break;
        }
      }
    }
    // Both stay -1 when no column has ink, and the tests use that: first == -1 proves a band of
    // rows empty, first >= 0 proves that something was drawn.
    return {first, last};
  }
};

TEST_F(Canvases, DrawOverTheCamerasInSortingOrder) {
  AddCamera();
  Entity& low = AddCanvas("Low", 0);
  Entity& high = AddCanvas("High", 1);
  // Made in the opposite order to their sorting: the order decides, not creation.
  AddPanel("Green", high, {40, 40}, {20, 20}, {0, 1, 0, 1});
  // Green spans 40 to 60 and blue 50 to 70 on both axes, so 45 lies in green alone, 55 in the
  // overlap and 65 in blue alone.
  AddPanel("Blue", low, {50, 50}, {20, 20}, {0, 0, 1, 1});
  world.Render();
  EXPECT_TRUE(Near(Pixel(45, 128 - 45), kGreen));
  EXPECT_TRUE(Near(Pixel(55, 128 - 55), kGreen)) << "the higher order covers the lower";
  EXPECT_TRUE(Near(Pixel(65, 128 - 65), kBlue));
  EXPECT_TRUE(Near(Pixel(64, 128 - 80), kBackground)) << "the camera's view shows around the panels";
  auto* lowCanvas = low.GetComponent<Canvas>();
  ASSERT_NE(lowCanvas, nullptr);
  // Raising the low canvas from 0 to 2 puts it above the other's 1, so the overlap at 55 must turn
  // blue on the next render.
  lowCanvas->sortingOrder = 2;
  world.Render();
  EXPECT_TRUE(Near(Pixel(55, 128 - 55), kBlue));
}

TEST_F(Canvases, GroupAlphaMultipliesDownTheTree) {
  Entity& canvas = AddCanvas();
  Entity& outer = AddElement("Outer", canvas, {0, 0}, {128, 128});
  Entity& inner = AddElement("Inner", outer, {0, 0}, {128, 128});
  auto& outerGroup = outer.AddComponent<CanvasGroup>();
  auto& innerGroup = inner.AddComponent<CanvasGroup>();
  Image& white = AddPanel("White", inner, {32, 32}, {64, 64}, {1, 1, 1, 1});
  struct Case {
    float outer, inner, imageAlpha;
    int grey;
  };
  // The expected grey is 255 times the product of the three alphas: 0.5 * 0.5 * 1 gives 63.75, so
  // 64, and a single zero hides the image whatever the others are.
  for (const Case& c : {Case{1, 1, 1, 255}, Case{0.5f, 1, 1, 128}, Case{0.5f, 0.5f, 1, 64}, Case{1, 0.5f, 0.5f, 64},
                        Case{0, 1, 1, 0}}) {
    SCOPED_TRACE(std::to_string(c.outer) + " " + std::to_string(c.inner) + " " + std::to_string(c.imageAlpha));
    outerGroup.alpha = c.outer;
    innerGroup.alpha = c.inner;
    white.color.a = c.imageAlpha;
    world.Render();  // no camera: the screen behind the canvas is black
    EXPECT_TRUE(Near(Pixel(64, 64), {c.grey, c.grey, c.grey}));
  }
}

TEST_F(Canvases, ImagesKeepTheSpriteAspectWhenAsked) {
  std::string error;
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = Bitmap::Load(std::string(RIFFRUN_TEST_DIR) + "/engine/render/fixtures/sprites/test.png", error);
  ASSERT_NE(sprite->texture, nullptr) << error;
  sprite->rect = {48, 0, 16, 16};  // red, green over blue, yellow
  Entity& canvas = AddCanvas();
  Image& image = AddPanel("Split", canvas, {0, 32}, {128, 64}, {1, 1, 1, 1});
  image.sprite = Asset<Sprite>(sprite);
  struct Case {
    bool preserve;
    Rgb farLeft, nearCentre;  // pixels 8 and 40 across, in the top half
  };
  // The image's rect is 128 by 64 pixels. Stretched, the sprite fills it and its colours meet at x
  // 64, so pixels 8 and 40 are both red. With the aspect kept, the square sprite is 64 by 64 in
  // the middle, columns 32 to 96: pixel 8 falls outside and stays black, while 40 and 88 are still
  // in the red and green quarters.
  for (const Case& c : {Case{false, kRed, kRed}, Case{true, {0, 0, 0}, kRed}}) {
    SCOPED_TRACE(c.preserve);
    image.preserveAspect = c.preserve;
    world.Render();
    EXPECT_TRUE(Near(Pixel(8, 48), c.farLeft));
    EXPECT_TRUE(Near(Pixel(40, 48), c.nearCentre));
    EXPECT_TRUE(Near(Pixel(88, 48), kGreen));
    EXPECT_TRUE(Near(Pixel(40, 80), kBlue));
  }
}

TEST_F(Canvases, TextIsDrawnInItsColourAlignedInItsRect) {
  Entity& canvas = AddCanvas();
  Entity& box = AddElement("Box", canvas, {0, 0}, {128, 128});
  Text& text = box.AddComponent<Text>();
  text.text = "Hi";
  text.fontSize = 20;
  text.color = {1, 0, 0, 1};
  struct Case {
    TextAnchor anchor;
    int minFirst, maxLast;  // where the ink may start and must end
    int rowsFrom, rowsTo;   // the rows it is in
    int clearFrom, clearTo;  // rows without ink
  };
  const Case cases[] = {
      {TextAnchor::UpperLeft, 0, 40, 0, 30, 64, 128},
      {TextAnchor::MiddleCenter, 40, 88, 49, 79, 0, 30},
      {TextAnchor::LowerRight, 88, 128, 98, 128, 0, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumName(c.anchor));
    text.alignment = c.anchor;
    world.Render();
    const auto [first, last] = InkColumns(c.rowsFrom, c.rowsTo);
    EXPECT_GE(first, c.minFirst);
    EXPECT_LE(last, c.maxLast);
    EXPECT_GT(last, first + 8) << "two letters of ink";
    EXPECT_EQ(InkColumns(c.clearFrom, c.clearTo).first, -1) << "nothing outside its rows";
  }
  // Red ink only: the colour tints the white glyphs.
  bool sawRed = false;
  // The last case left the text at the lower right, so row 120 crosses its letters. Edge pixels
  // may be dim red but carry no green, and sawRed keeps the loop from passing on an empty row.
  for (int x = 88; x < 128; ++x) {
    const SDL_Color p = Pixel(x, 120);
    EXPECT_EQ(p.g, 0);
    sawRed = sawRed || p.r > 200;
  }
  EXPECT_TRUE(sawRed);
}

TEST_F(Canvases, LongTextWrapsWithinTheRect) {
  Entity& canvas = AddCanvas();
  Text& text = AddElement("Narrow", canvas, {0, 0}, {60, 128}).AddComponent<Text>();
  text.text = "one two three four";
  text.fontSize = 16;
  world.Render();
  const auto [first, last] = InkColumns(0, 128);
  // Ink is sought across the whole screen, so a line running past the 60-pixel box would push last
  // beyond it.
  EXPECT_GE(first, 0);
  EXPECT_LT(last, 60);
  int inkRows = 0;
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 60; ++x) {
      if (Pixel(x, y).r > 100) {
        ++inkRows;
        break;
      }
    }
  }
  EXPECT_GT(inkRows, 30) << "more than one line of 16-pixel text";
}

TEST_F(Canvases, AMissingFontIsReportedOnceAndTheDefaultDraws) {
  Entity& canvas = AddCanvas();
  Text& text = AddElement("Label", canvas, {0, 0}, {128, 128}).AddComponent<Text>();
  // Reported once a run; a fresh name keeps repeated runs honest.
  static int run = 0;
  const std::string missing = "Nope" + std::to_string(++run) + ".ttf";
  text.text = "Hi";
  text.font = "fonts/" + missing;
  world.Render();
  // The second render shows a different text in the same font, so a report per render or per text
  // would count 2.
  text.text = "Hello";
  world.Render();
  const auto reports = std::count_if(log.begin(), log.end(), [&](const std::string& l) {
    return l.find(missing + " not found, using the default font") != std::string::npos;
  });
  EXPECT_EQ(reports, 1);
  EXPECT_GE(InkColumns(0, 40).first, 0);
}

}  // namespace
