/*
 * Gives render tests a world with an open display and helpers to fill it. A test adds a camera and
 * sprites, lets the world run a frame and compares single pixels with the named colours. The
 * assets root and the atlas cache belong to the whole process, so the constructor sets them up and
 * the destructor puts the root back and empties the cache.
 */
#pragma once
// A headless display (128x128 unless asked) with a render system; frames are read back pixel by pixel.
// The fixture atlas "sprites/test.png" has 16-pixel sprites at 16 pixels a unit, and the
// default camera (orthographic size 2 at the origin) shows 32 screen pixels a unit, so a sprite
// covers 32x32 pixels.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Assets.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "support/WorldFixture.h"

namespace rendertest {

struct Rgb {
  int r, g, b;
};

constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0},
    kMagenta{255, 0, 255}, kCyan{0, 255, 255}, kWhite{255, 255, 255}, kBackground{0, 0, 64};

// Compares each channel by itself, so one channel off by more than the tolerance fails whatever
// the others are. The difference is taken as int and may go below zero.
inline ::testing::AssertionResult Near(SDL_Color got, Rgb want, int tolerance = 2) {
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
      std::abs(got.b - want.b) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  // The casts make the channels print as numbers; as 8-bit values they would be streamed as
  // characters.
  return ::testing::AssertionFailure() << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b)
                                       << "), want (" << want.r << ", " << want.g << ", " << want.b << ")";
}

}  // namespace rendertest

class RenderTest : public WorldTest {
 protected:
  explicit RenderTest(const std::string& fixtures = "engine/render/fixtures", int width = 128, int height = 128) {
    savedRoot_ = engine::Assets::Root();
    engine::Assets::SetRoot(std::string(RIFFRUN_TEST_DIR) + "/" + fixtures);
    // Keeps an atlas loaded by an earlier test from standing in for this folder's files.
    engine::Atlas::ClearCache();
    std::string error;
    display = engine::Display::Open({width, height, true, false, ""}, error);
    EXPECT_NE(display, nullptr) << error;
    render = &world.AddSystem<engine::RenderSystem>(world, *display);
  }
  ~RenderTest() override {
    engine::Atlas::ClearCache();
    engine::Assets::SetRoot(savedRoot_);
  }

  engine::Camera& AddCamera(engine::Vec2 position = {0, 0}, const std::string& name = "Camera") {
    engine::Entity& e = world.CreateEntity(name);
    // The camera stands back at z = -10, while AddSprite places sprites at z = 0, in front of it.
    e.transform().SetPosition({position, -10});
    auto& camera = e.AddComponent<engine::Camera>();
    camera.orthographicSize = 2;
    // Colours here run from 0 to 1, so 64 / 255 reads back as the 64 of kBackground.
    camera.clearColor = {0, 0, 64 / 255.0f, 1};
    return camera;
  }

  engine::SpriteRenderer& AddSprite(const std::string& frame, engine::Vec2 position = {0, 0},
                                    const std::string& name = "Sprite") {
    engine::Entity& e = world.CreateEntity(name);
    e.transform().SetPosition({position, 0});
    auto& renderer = e.AddComponent<engine::SpriteRenderer>();
    // The part after # picks one sprite out of the atlas.
    const std::string path = "sprites/test.png#" + frame;
    // Assign returns nothing on success and an error otherwise.
    EXPECT_EQ(renderer.sprite.Assign(path, world), std::nullopt) << path;
    return renderer;
  }

  SDL_Color Pixel(int x, int y) const { return display->PixelAt(x, y); }

  std::unique_ptr<engine::Display> display;
  engine::RenderSystem* render = nullptr;

 private:
  std::string savedRoot_;
};
