/*
 * Checks camera shake and the 4:3 letterbox against a headless screen. OpenScreen has to run
 * before a test touches the camera, because it adds the render system and the tagged main camera;
 * Shake calls it in its constructor, while the letterbox and pointer tests call it with their own
 * sizes. The shake tests then set request flags or call presets on the controller and step the
 * world clock, and the letterbox tests read the viewport as soon as the component is added,
 * without a step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/RenderSystem.h"
#include "presentation/AspectUtility.h"
#include "presentation/CameraController.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

/// A world with a headless screen of the given size and a main camera.
class ScreenTest : public WorldTest {
 protected:
  void OpenScreen(int width, int height) {
    std::string error;
    display = Display::Open(DisplayOptions{width, height, true, false, "test"}, error);
    // A failed open leaves only this function, so `camera` is still null when the caller goes on.
    ASSERT_TRUE(display) << error;
    world.AddSystem<RenderSystem>(world, *display);
    Entity& e = world.CreateEntity("Main Camera");
    e.SetTag("MainCamera");
    camera = &e.AddComponent<Camera>();
  }
  std::unique_ptr<Display> display;
  Camera* camera = nullptr;
};

class Shake : public ScreenTest {
 protected:
  Shake() { OpenScreen(320, 240); }
};

TEST_F(Shake, OffsetFollowsTheCosineOfGameTimeVerticallyOnly) {
  CameraController* c = CameraController::instace();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(CameraController::instace(), c);  // added once, then found
  c->mediumShake = true;
  Step();  // the request is handled; the offset moves from the next frame on
  EXPECT_EQ(c->shakeVector, Vec3(0, 0, 0));
  Step();
  // The expected value is taken from the clock after the step, with the medium preset's speed 110
  // and height 3.
  const float expected = static_cast<float>(std::cos(world.clock().time * 110) * 3);
  EXPECT_FLOAT_EQ(c->shakeVector.y, expected);
  EXPECT_EQ(c->shakeVector.x, 0.0f);
  EXPECT_EQ(c->transform().position().x, 0.0f);
}

// The first shake starts at 0 s and lasts 0.4 s; the heavy one starts at 0.2 s and would run to
// 0.6 s. At 0.41 s the first end has already stopped both.
TEST_F(Shake, OverlappingShakesEndAtTheEarliestEnd) {
  CameraController* c = CameraController::instace();
  c->ShakeVerticalCameraSmooth();
  StepSeconds(0.2);
  c->ShakeVerticalCameraHeavy();
  EXPECT_EQ(c->shakeSpeed, 120.0f);
  StepSeconds(0.21);
  EXPECT_FALSE(c->cameraIsShaking);
  EXPECT_EQ(c->shakeVector, Vec3(0, 0, 0));
}

TEST_F(Shake, RequestFlagsAreHandledInOrderAndTheLastPresetDecides) {
  CameraController* c = CameraController::instace();
  c->shakeSpeed = 7;
  c->shakeDuration = 1;
  c->shake = true;
  c->mediumShake = true;
  c->heavyShake = true;
  Step();
  EXPECT_FALSE(c->shake || c->mediumShake || c->heavyShake);
  EXPECT_EQ(c->shakeSpeed, 120.0f);
  StepSeconds(0.45);
  EXPECT_FALSE(c->cameraIsShaking);  // the presets' 0.4 s ended first
  // This passes 1.05 s in total, so the end of the 1 s custom shake is behind as well and must not
  // have switched shaking back on.
  StepSeconds(0.6);
  EXPECT_FALSE(c->cameraIsShaking);
}

// No shake is requested here: the upward velocity left in `velDamp` alone must move the camera.
TEST_F(Shake, CameraGlidesOnAfterAShakeWithCarriedVelocity) {
  CameraController* c = CameraController::instace();
  c->velDamp = {0, 2, 0};
  const float before = c->transform().position().y;
  Step();
  EXPECT_GT(c->transform().position().y, before);
}

struct LetterboxCase {
  int width, height;
  ViewportRect expected;
  bool background;
};

class Letterbox : public ScreenTest, public ::testing::WithParamInterface<LetterboxCase> {};

TEST_P(Letterbox, KeepsFourThreeWithBands) {
  const LetterboxCase& c = GetParam();
  OpenScreen(c.width, c.height);
  camera->entity().AddComponent<AspectUtility>();
  EXPECT_NEAR(camera->rect.x, c.expected.x, 1e-5f);
  EXPECT_NEAR(camera->rect.y, c.expected.y, 1e-5f);
  EXPECT_NEAR(camera->rect.w, c.expected.w, 1e-5f);
  EXPECT_NEAR(camera->rect.h, c.expected.h, 1e-5f);
  const Camera* background = AspectUtility::backgroundCamera();
  EXPECT_EQ(background != nullptr, c.background);
  if (background) {
    // An empty mask draws no objects, so this camera only fills the bands.
    EXPECT_EQ(background->cullingMask.value, 0);
    AspectUtility::SetCamera();
    EXPECT_EQ(world.FindObjectsOfType<Camera>().size(), 2u);  // no second background camera
  }
}

// At 1920x1080 the 4:3 picture is 1440 wide: 1440 / 1920 = 0.75, leaving (1 - 0.75) / 2 = 0.125 on
// each side. At 1080x1920 it is 810 high: 810 / 1920 = 0.421875, with 0.2890625 below and above.
INSTANTIATE_TEST_SUITE_P(Screens, Letterbox,
                         ::testing::Values(LetterboxCase{1024, 768, {0, 0, 1, 1}, false},
                                           LetterboxCase{1920, 1080, {0.125f, 0, 0.75f, 1}, true},
                                           LetterboxCase{1080, 1920, {0, 0.2890625f, 1, 0.421875f}, true}),
                         [](const auto& p) {
                           return std::to_string(p.param.width) + "x" + std::to_string(p.param.height);
                         });

TEST_F(ScreenTest, PointerConversionInTheBands) {
  OpenScreen(1920, 1080);
  camera->entity().AddComponent<AspectUtility>();
  // The left band is 0.125 * 1920 = 240 pixels. The GUI position is held at the picture's edge,
  // while mousePosition counts from that edge and goes negative.
  EXPECT_EQ(AspectUtility::xOffset(), 240);
  // With no input system the pointer is at (0, 0): inside the left band.
  EXPECT_NEAR(AspectUtility::guiMousePosition().x, 240.0f, 1e-3f);
  EXPECT_EQ(AspectUtility::mousePosition().x, -240.0f);
}

}  // namespace
