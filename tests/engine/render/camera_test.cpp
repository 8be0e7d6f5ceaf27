/*
 * Renders small scenes and reads single pixels back to check which camera draws where, in what
 * order and with which sprites; it also tests coordinate conversion, the main camera lookup,
 * visibility callbacks, overlays and screenshots. The tests add cameras and sprites through the
 * shared fixture, change their fields, then call world.Render() or Step() before looking at the
 * result, since a change shows only in the next one. The display is 128 by 128 pixels and the
 * cameras see 4 units of height, so a unit is 32 pixels: with the camera at the origin, world (1,
 * 0) lands on pixel (96, 64).
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/Bitmap.h"
#include "engine/render/RenderFixture.h"

using namespace engine;
using namespace rendertest;

namespace {

class Cameras : public RenderTest {};

TEST_F(Cameras, EachDrawsIntoItsViewportRectByDepth) {
  Camera& full = AddCamera({0, 0}, "Full");
  Camera& corner = AddCamera({10, 0}, "Corner");
  corner.rect = {0.5f, 0.5f, 0.5f, 0.5f};  // the top-right quarter
  corner.clearColor = {0, 1, 0, 1};
  corner.depth = 1;
  full.depth = 0;
  // The corner viewport fits 4 units into 64 pixels, 16 a unit, so this sprite at 5 units would
  // span pixels 56 to 136 about the viewport's centre at 96. Pixel 62 would be red if the viewport
  // did not clip, and a gap inside it would show green. The full camera sees x from -2 to 2 and
  // does not reach the sprite.
  SpriteRenderer& r = AddSprite("red", {10, 0});
  r.transform().SetLocalScale({5, 5, 1});  // wider than the corner's view
  world.Render();
  EXPECT_TRUE(Near(Pixel(96, 32), kRed)) << "centre of the corner viewport";
  EXPECT_TRUE(Near(Pixel(66, 32), kRed)) << "edge of the corner viewport";
  EXPECT_TRUE(Near(Pixel(62, 32), kBackground)) << "clipped outside the corner";
  EXPECT_TRUE(Near(Pixel(20, 100), kBackground));

  // Lower depth draws first: swapped, the full-screen camera covers the corner.
  full.depth = 2;
  world.Render();
  EXPECT_TRUE(Near(Pixel(96, 32), kBackground));

  // Without the full-screen camera what no camera covers is black, not the last frame.
  full.SetEnabled(false);
  world.Render();
  EXPECT_TRUE(Near(Pixel(20, 100), {0, 0, 0}));
  EXPECT_TRUE(Near(Pixel(96, 32), kRed));
}

TEST_F(Cameras, CullingMaskAndClearFlags) {
  Camera& camera = AddCamera();
  AddSprite("red", {-1, 0});
  SpriteRenderer& onEight = AddSprite("blue", {1, 0});
  // The mask holds one bit a layer: 1 << 8 lets through layer 8 alone, 1 lets through layer 0,
  // where the red sprite stays, and -1 has every bit set.
  onEight.entity().SetLayer(8);
  struct Case {
    int mask;
    Rgb left, right;
  };
  for (const Case& c : {Case{-1, kRed, kBlue}, Case{0, kBackground, kBackground}, Case{1 << 8, kBackground, kBlue},
                        Case{1, kRed, kBackground}}) {
    SCOPED_TRACE(c.mask);
    camera.cullingMask.value = c.mask;
    world.Render();
    EXPECT_TRUE(Near(Pixel(32, 64), c.left));
    EXPECT_TRUE(Near(Pixel(96, 64), c.right));
  }

  // A second camera that clears nothing draws over what the first one left.
  camera.cullingMask.value = 1;
  // The first camera now draws red only, so blue must come from the overlay, and red survives only
  // if the overlay does not clear.
  Camera& overlay = AddCamera({0, 0}, "Overlay");
  overlay.depth = 1;
  overlay.clearFlags = Camera::ClearFlags::Nothing;
  overlay.cullingMask.value = 1 << 8;
  world.Render();
  EXPECT_TRUE(Near(Pixel(32, 64), kRed));
  EXPECT_TRUE(Near(Pixel(96, 64), kBlue));
}

TEST_F(Cameras, SortingLayerThenOrderThenCreation) {
  AddCamera();
  SpriteRenderer& red = AddSprite("red");
  SpriteRenderer& green = AddSprite("green");
  SpriteRenderer& blue = AddSprite("blue");
  // Unknown layers are warned about once a run; a fresh name keeps repeated runs honest.
  static int run = 0;
  const std::string nonsense = "Nonsense" + std::to_string(++run);
  struct Case {
    std::string red;
    int greenOrder;
    const char* blueLayer;
    Rgb top;
  };
  // The layer is compared before the order: in the first row red wins although the others have
  // order 5. The last row pins down the fallback, since treating the unknown layer as Background
  // would leave green on top.
  const Case cases[] = {
      {"Foreground", 5, "Default", kRed},
      {"Background", 5, "Default", kBlue},    // equal layer and order: the later one on top
      {"Background", 6, "Default", kGreen},
      {"Background", 6, "UI", kBlue},
      {nonsense, -1, "Background", kRed},  // unknown layers draw as Default
  };
  green.sortingOrder = 5;
  blue.sortingOrder = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.red + " " + c.blueLayer);
    red.sortingLayer = c.red;
    green.sortingOrder = c.greenOrder;
    blue.sortingLayer = c.blueLayer;
    world.Render();
    EXPECT_TRUE(Near(Pixel(64, 64), c.top));
  }
  EXPECT_TRUE(Logged("unknown sorting layer '" + nonsense + "'"));
}

TEST_F(Cameras, ConversionsBetweenScreenViewportAndWorld) {
  Camera& camera = AddCamera({3, 1});
  const Vec2 screen = display->size();
  EXPECT_EQ(camera.WorldToScreenPoint({3, 1, 0}, screen), Vec2(64, 64));
  EXPECT_EQ(camera.WorldToScreenPoint({4, 0, 0}, screen), Vec2(96, 96));
  // Screen y grows downwards while viewport and world y grow upwards, so screen (0, 0) is the top
  // left of the view and viewport (1, 1) its top right.
  EXPECT_EQ(camera.ScreenToWorldPoint({0, 0}, screen), Vec3(1, 3, 0));
  EXPECT_EQ(camera.ViewportToWorldPoint({1, 1}, screen), Vec3(5, 3, 0));
  EXPECT_EQ(camera.ViewportToWorldPoint({0.5f, 0}, screen), Vec3(3, -1, 0));
  // The overloads without a size use the world's display.
  EXPECT_EQ(camera.ScreenToWorldPoint(Vec2(96, 96)), Vec3(4, 0, 0));

  // A camera on the right half: half as wide a view, the same height.
  camera.rect = {0.5f, 0, 0.5f, 1};
  // The viewport is 64 by 128 pixels, so the 4 units of height give 4 * 64 / 128 = 2 units of
  // width, x from 2 to 4 about the camera's 3. The second pair of the Rect is its far corner, not
  // a size.
  EXPECT_EQ(camera.ViewBounds(screen), (Rect{{2, -1}, {4, 3}}));
  EXPECT_EQ(camera.WorldToScreenPoint({3, 1, 0}, screen), Vec2(96, 64));
  EXPECT_EQ(camera.ScreenToWorldPoint({64, 0}, screen), Vec3(2, 3, 0));
}

TEST_F(Cameras, MainIsTheFirstActiveCameraTaggedMainCamera) {
  AddCamera({0, 0}, "Untagged");
  EXPECT_EQ(Camera::main(), nullptr);
  Camera& first = AddCamera({0, 0}, "First");
  Camera& second = AddCamera({0, 0}, "Second");
  first.entity().SetTag("MainCamera");
  second.entity().SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), &first);
  // The tag stays on the first camera; its entity being inactive is enough for the lookup to pass
  // it over.
  first.entity().SetActive(false);
  EXPECT_EQ(Camera::main(), &second);
}

// Keeps the callbacks in order of arrival, so that a repeated call fails a test just as a missing
// one does.
class VisibilityProbe : public Component {
  RIFFRUN_COMPONENT(VisibilityProbe)
 public:
  std::vector<std::string> events;
  void OnBecameVisible() override { events.push_back("visible"); }
  void OnBecameInvisible() override { events.push_back("invisible"); }
};

TEST_F(Cameras, VisibilityCallbacksWithoutDrawing) {
  Camera& camera = AddCamera();
  SpriteRenderer& r = AddSprite("red");
  auto& probe = r.entity().AddComponent<VisibilityProbe>();
  using Events = std::vector<std::string>;
  Step();
  EXPECT_EQ(probe.events, Events{"visible"});
  EXPECT_TRUE(r.isVisible());
  Step(3);
  EXPECT_EQ(probe.events, Events{"visible"}) << "no repeats while it stays in view";

  r.transform().SetPosition({2.4f, 0, 0});  // its left edge still inside the view (x < 2)
  Step();
  EXPECT_EQ(probe.events.size(), 1u);
  // The sprite is 1 unit wide, so its left edge is now at 2.1, past the view's edge at 2; at 2.4
  // it was at 1.9.
  r.transform().SetPosition({2.6f, 0, 0});
  Step();
  EXPECT_EQ(probe.events, (Events{"visible", "invisible"}));

  r.transform().SetPosition({0, 0, 0});
  // The return into view has to be noticed in a Step of its own before the renderer is disabled,
  // or the list would lack its second pair of events.
  Step();
  r.SetEnabled(false);
  Step();
  EXPECT_EQ(probe.events, (Events{"visible", "invisible", "visible", "invisible"}));
  r.SetEnabled(true);
  camera.cullingMask.value = 0;  // a camera that draws nothing of it does not see it
  Step();
  EXPECT_EQ(probe.events.size(), 4u);
}

TEST_F(Cameras, OverlaysDrawLastAndCanBeRemoved) {
  AddCamera();
  AddSprite("red");
  std::vector<std::pair<int, int>> sizes;
  // The callback writes to a local by reference, so it must not run after this test returns. Its
  // box covers pixels 60 to 67 both ways, which takes in the probed (64, 64).
  const int id = render->AddOverlay([&](SDL_Renderer* sdl, int w, int h) {
    sizes.emplace_back(w, h);
    SDL_SetRenderDrawColor(sdl, 0, 255, 0, 255);
    const SDL_Rect box{60, 60, 8, 8};
    SDL_RenderFillRect(sdl, &box);
  });
  world.Render();
  EXPECT_TRUE(Near(Pixel(64, 64), kGreen));
  EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{128, 128}}));
  render->RemoveOverlay(id);
  world.Render();
  EXPECT_TRUE(Near(Pixel(64, 64), kRed));
  EXPECT_EQ(sizes.size(), 1u);
}

TEST_F(Cameras, ScreenshotWritesTheLastFrame) {
  AddCamera();
  AddSprite("red", {1, 0});
  world.Render();
  const std::string path = (std::filesystem::temp_directory_path() / "riffrun_render_shot.png").string();
  ASSERT_TRUE(display->Screenshot(path));
  std::string error;
  auto shot = Bitmap::Load(path, error);
  ASSERT_NE(shot, nullptr) << error;
  EXPECT_EQ(shot->width(), 128);
  const auto* pixels = static_cast<const Uint8*>(shot->surface()->pixels);
  // Rows are stepped by the pitch, which may be larger than 128 * 4 bytes.
  const Uint8* at = pixels + 64 * shot->surface()->pitch + 96 * 4;  // RGBA bytes
  EXPECT_TRUE(Near({at[0], at[1], at[2], at[3]}, kRed));
  std::filesystem::remove(path);

  EXPECT_FALSE(display->Screenshot("/nonexistent-folder/shot.png"));
  EXPECT_TRUE(Logged("screenshot /nonexistent-folder/shot.png: cannot write"));
}

}  // namespace
