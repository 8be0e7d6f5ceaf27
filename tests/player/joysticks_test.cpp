/*
 * Tests the climbing buttons of the on-screen overlay and the hiding of the touch controls under
 * screens that open over a level. The first fixture drives the overlay directly, the second
 * measures the laid-out buttons against the touch controls in pixels, the third lets physics carry
 * a body through a climbing zone, and the last opens and closes the pause, settings and game over
 * screens. The world advances when a test steps it, so state is read after a step wherever
 * physics, destruction or a timer has to take effect first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/input/InputSystem.h"
#include "engine/input/TouchControls.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Display.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/GameFixture.h"
#include "game/GameManager.h"
#include "player/ClimbingZone.h"
#include "player/JoysticksUIController.h"
#include "screens/PauseScreen.h"
#include "screens/SettingsScreen.h"

using namespace engine;

namespace {

class ClimbingButtons : public GameTest {
 protected:
  ClimbingButtons() : overlay(JoysticksUIController::instance()) {}

  // Not the opposite of Hidden: with one button up and the other down both return false, so a
  // half-done switch fails whichever of the two a test expects.
  bool Shown() const { return overlay->upButton->activeSelf() && overlay->downButton->activeSelf(); }
  bool Hidden() const { return !overlay->upButton->activeSelf() && !overlay->downButton->activeSelf(); }

  JoysticksUIController* overlay;
};

TEST_F(ClimbingButtons, TheOverlayComesFromItsTemplateWithTheButtonsHidden) {
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->entity().name(), "Joysticks");
  EXPECT_TRUE(overlay->entity().persistent());
  ASSERT_NE(overlay->upButton.get(), nullptr);
  ASSERT_NE(overlay->downButton.get(), nullptr);
  EXPECT_NE(overlay->upButton.get(), overlay->downButton.get());
  EXPECT_TRUE(Hidden());
  EXPECT_FALSE(overlay->ControlsAreShowing());
  overlay->ShowControls();
  EXPECT_TRUE(overlay->ControlsAreShowing());
}

TEST_F(ClimbingButtons, StartShowsAndEndHidesAtOnce) {
  overlay->StartClimbing();
  EXPECT_TRUE(Shown());
  overlay->EndClimbing();
  EXPECT_TRUE(Hidden());
}

// The delay runs on frames at 60 a second: 60 before the second start and 59 after it make 119,
// and the next one completes the 2 s. The second StartClimbing neither cancels nor restarts the
// wait, and the last 3 s show that nothing brings the buttons back.
TEST_F(ClimbingButtons, ADelayedEndHidesTwoSecondsAfterItStartedEvenAfterANewStart) {
  overlay->StartClimbing();
  overlay->EndClimbingLater();
  StepSeconds(1);
  overlay->StartClimbing();
  Step(59);
  EXPECT_TRUE(Shown()) << "one frame before the 2 s are over";
  Step();
  EXPECT_TRUE(Hidden());
  StepSeconds(3);
  EXPECT_TRUE(Hidden());
}

TEST_F(ClimbingButtons, ASecondOverlayGoesAwayAndTheFirstStays) {
  Entity* second = world.Instantiate("UI/Screens/Joysticks");
  ASSERT_NE(second, nullptr);
  Step();
  const auto overlays = world.FindObjectsOfType<JoysticksUIController>(true);
  ASSERT_EQ(overlays.size(), 1u);
  EXPECT_EQ(overlays[0], overlay);
  EXPECT_EQ(JoysticksUIController::instance(), overlay);
}

TEST_F(ClimbingButtons, AFreshOverlayIsMadeOnceTheRegisteredOneIsGone) {
  // The id is read while the overlay still exists, and ids are compared rather than pointers
  // because a new object may be given the old one's address.
  const int firstId = overlay->GetInstanceID();
  world.Destroy(overlay->entity());
  Step();
  JoysticksUIController* next = JoysticksUIController::instance();
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next->GetInstanceID(), firstId);
  EXPECT_EQ(world.FindObjectsOfType<JoysticksUIController>(true).size(), 1u);
}

TEST_F(ClimbingButtons, AnOverlayAskedForInTheFrameTheOldOneGoesStays) {
  world.Destroy(overlay->entity());
  // No frame runs between Destroy and this call, so the old overlay is still on its way out when
  // the new one is asked for. The Ref turns empty if its object is destroyed, which is how the
  // check after the step notices a new overlay that did not last.
  const Ref<JoysticksUIController> next(JoysticksUIController::instance());
  ASSERT_TRUE(next);
  EXPECT_NE(next.get(), overlay);
  Step();
  ASSERT_TRUE(next) << "the new overlay took the old one for the registered one";
  EXPECT_EQ(JoysticksUIController::instance(), next.get());
  EXPECT_EQ(world.FindObjectsOfType<JoysticksUIController>(true).size(), 1u);
}

/// The climbing buttons up on a touch screen of the size given, with every touch control shown.
class ClimbingButtonsOnScreen : public GameTest, public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  ClimbingButtonsOnScreen() {
    Platform::Override(RuntimePlatform::Android);
    const auto [w, h] = GetParam();
    std::string error;
    display = Display::Open({w, h, true, false, ""}, error);
    EXPECT_NE(display, nullptr) << error;
    auto& render = world.AddSystem<RenderSystem>(world, *display);
    ui = &world.AddSystem<UiSystem>(world, render);
    TouchControls::SetScreenSize(w, h);
    TouchControls::SetVisible(true);
    TouchControls::SetFootButtonsVisible(true);
  }
  /// How far `circle` keeps from `rect`: negative when they overlap.
  static float Clearance(const TouchOverlay::Circle& circle, const PixelRect& rect) {
    // Clamping the centre to the rectangle gives the rectangle's point nearest to it. A circle of
    // radius 10 at (0, 0) and a rectangle from (30, 40) to (50, 60) give (30, 40), a distance of
    // 50 and a clearance of 40. A centre inside the rectangle is its own nearest point, so the
    // result is minus the radius.
    const Vec2 nearest{std::clamp(circle.centre.x, rect.x, rect.x + rect.w),
                       std::clamp(circle.centre.y, rect.y, rect.y + rect.h)};
    return glm::length(circle.centre - nearest) - circle.radius;
  }

  // Member initialisers run before the constructor's body, so the input system is in the world
  // before the display, renderer and UI are made.
  InputSystem& input = world.AddSystem<InputSystem>(world, InputSystem::Mode::Scripted);
  std::unique_ptr<Display> display;
  UiSystem* ui = nullptr;
};

TEST_P(ClimbingButtonsOnScreen, NoTouchControlCoversThem) {
  JoysticksUIController* overlay = JoysticksUIController::instance();
  ASSERT_NE(overlay, nullptr);
  overlay->StartClimbing();
  Step();
  const auto [w, h] = GetParam();
  for (const Ref<Entity>& button : {overlay->upButton, overlay->downButton}) {
    const std::optional<PixelRect> rect = ui->ScreenRect(*button);
    ASSERT_TRUE(rect) << button->name();
    EXPECT_GE(rect->x, 0);
    EXPECT_LE(rect->x + rect->w, static_cast<float>(w));
    EXPECT_GE(rect->y, 0);
    EXPECT_LE(rect->y + rect->h, static_cast<float>(h));
    // A control without a layout fails the test instead of being skipped, and the strict
    // comparison counts a circle that just touches a button as covering it.
    for (const char* control : {"DPad", "Jump", "Fire1", "leftButton", "rightButton", "Pause"}) {
      const auto circle = input.touch().Layout(control);
      ASSERT_TRUE(circle) << control;
      EXPECT_GT(Clearance(*circle, *rect), 0) << control << " covers " << button->name();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, ClimbingButtonsOnScreen,
                         ::testing::Values(std::pair{1280, 720}, std::pair{1024, 768}),
                         [](const auto& p) { return std::to_string(p.param.first) + "x" + std::to_string(p.param.second); });

/// A climbing zone in a level and a body moved through it by physics, on the touch build or not.
class ClimbingZones : public GameTest {
 protected:
  /// High above the level, clear of its layout.
  static constexpr float kHigh = 60;

  // Has to be the first call of a test, because zone, climber and body are null until it has run.
  // The platform is set before the level and the zone are made, so both come up on the chosen
  // build. The body starts at x -5, outside the zone placed at x 0, and without gravity it keeps
  // its height.
  void Open(RuntimePlatform platform) {
    Platform::Override(platform);
    world.AddSystem<PhysicsSystem>(world).LoadSettings("physics.json");
    ASSERT_TRUE(world.LoadScene("Level4"));
    zone = world.Instantiate("Level/ClimbingZone", {0, kHigh - 3, 0});
    ASSERT_NE(zone, nullptr);
    Entity& b = world.CreateEntity("Climber");
    b.SetTag("Player");
    b.SetLayer(Layers::NameToLayer("Player"));
    b.transform().SetPosition({-5, kHigh, 0});
    body = &b.AddComponent<Rigidbody2D>();
    body->SetGravityScale(0);
    b.AddComponent<BoxCollider2D>().size = {0.6f, 1.2f};
    climber = &b;
    Step();
  }
  /// Moves the body to x at 8 units a second.
  void MoveTo(float x) {
    // The time is the distance over the speed: from -5 to 0 that is 5 / 8 = 0.625 s. The sign of
    // the velocity follows the side x lies on, and the last frame runs at rest.
    const float from = climber->transform().position().x;
    body->SetVelocity({x > from ? 8.0f : -8.0f, 0});
    StepSeconds(std::abs(x - from) / 8);
    body->SetVelocity({0, 0});
    Step();
  }
  // Looks the overlay up instead of asking instance(), which would make one and so defeat the test
  // that the desktop has none.
  JoysticksUIController* Overlay() { return world.FindObjectOfType<JoysticksUIController>(true); }
  // A missing overlay counts as not shown, so a test that means hidden buttons has to check
  // Overlay() separately.
  bool Shown() {
    JoysticksUIController* o = Overlay();
    return o && o->upButton->activeSelf() && o->downButton->activeSelf();
  }

  Entity* zone = nullptr;
  Entity* climber = nullptr;
  Rigidbody2D* body = nullptr;
};

TEST_F(ClimbingZones, OnTheTouchBuildTheButtonsShowWhileTheGuyIsInside) {
  Open(RuntimePlatform::Android);
  ASSERT_NE(Overlay(), nullptr);
  EXPECT_FALSE(Shown());
  MoveTo(0);
  EXPECT_TRUE(Shown()) << "in the zone";
  MoveTo(-1);
  EXPECT_TRUE(Shown()) << "still in it";
  // Sliding down a wall makes the Guy's body kinematic, which touches no static trigger.
  body->SetBodyType(RigidbodyType2D::Kinematic);
  Step(3);
  EXPECT_TRUE(Shown()) << "sliding inside it";
  body->SetBodyType(RigidbodyType2D::Dynamic);
  MoveTo(5);
  EXPECT_FALSE(Shown()) << "out on the far side";
  MoveTo(0);
  EXPECT_TRUE(Shown()) << "and back in";
}

TEST_F(ClimbingZones, OthersThanTheGuyShowNothing) {
  Open(RuntimePlatform::Android);
  // Only the tag changes; the body keeps the Player layer, so the tag is what decides here.
  climber->SetTag("Untagged");
  MoveTo(0);
  EXPECT_FALSE(Shown());
}

TEST_F(ClimbingZones, TheButtonsGoWithTheGuyOrWithTheZone) {
  Open(RuntimePlatform::Android);
  MoveTo(0);
  ASSERT_TRUE(Shown());
  world.Destroy(*climber);
  Step(2);
  EXPECT_FALSE(Shown()) << "the Guy dead in the zone";

  // climber and body still point at what was destroyed, so MoveTo cannot be used from here on; the
  // second body is placed in the zone directly.
  Entity& second = world.CreateEntity("Climber");
  second.SetTag("Player");
  second.SetLayer(Layers::NameToLayer("Player"));
  second.AddComponent<Rigidbody2D>().SetGravityScale(0);
  second.AddComponent<BoxCollider2D>().size = {0.6f, 1.2f};
  second.transform().SetPosition({0, kHigh, 0});
  Step(2);
  ASSERT_TRUE(Shown());
  world.Destroy(*zone);
  Step();
  EXPECT_FALSE(Shown()) << "the zone gone with its level while he is inside";
}

TEST_F(ClimbingZones, OnTheDesktopTheZoneMakesNoOverlay) {
  Open(RuntimePlatform::LinuxPlayer);
  MoveTo(0);
  MoveTo(5);
  EXPECT_EQ(Overlay(), nullptr);
}

/// A level on the touch build, its on-screen controls up, with the screens that open over it.
class TouchControlsUnderScreens : public GameTest {
 protected:
  TouchControlsUnderScreens() {
    Platform::Override(RuntimePlatform::Android);
    EXPECT_TRUE(world.LoadScene("Level4"));
    Step();
  }
  /// Drawn and answering a finger: Draw skips what Layout leaves out.
  bool Live(std::string_view control) { return TouchControls::Shows() && Layout(control).has_value(); }
  std::optional<TouchOverlay::Circle> Layout(std::string_view control) { return input.touch().Layout(control); }

  InputSystem& input = world.AddSystem<InputSystem>(world, InputSystem::Mode::Scripted);
};

TEST_F(TouchControlsUnderScreens, ThePauseAndItsSettingsHideThemUntilPlayGoesOn) {
  for (const char* control : {"DPad", "Jump", "Fire1"}) ASSERT_TRUE(Live(control)) << control;
  // Kept while Jump is still laid out, since a hidden control may have no layout to ask for; the
  // press below aims at this spot.
  const Vec2 jump = Layout("Jump")->centre;
  PauseScreen* pause = PauseScreen::Open();
  ASSERT_NE(pause, nullptr);
  Step();
  for (const char* control : {"DPad", "Jump", "Fire1", "Pause"}) EXPECT_FALSE(Live(control)) << control;
  EXPECT_FALSE(input.touch().Press(1, jump)) << "a finger on the hidden Jump";

  // Turning the controls off and on again in the settings must not bring them up over the panel.
  pause->OpenSettings();
  SettingsScreen* settings = SettingsScreen::instance();
  ASSERT_NE(settings, nullptr);
  // Two toggles leave the setting as it was, so what is left to see is whether switching it back
  // on shows the controls too early.
  settings->Toggle("touch");
  settings->Toggle("touch");
  Step();
  EXPECT_FALSE(Live("Jump")) << "shown again under the settings";
  settings->Close();
  Step();
  EXPECT_FALSE(Live("Jump")) << "shown again under the pause";

  pause->Resume();
  Step();
  for (const char* control : {"DPad", "Jump", "Fire1", "Pause"}) EXPECT_TRUE(Live(control)) << control;
}

TEST_F(TouchControlsUnderScreens, TheGameOverHidesThemUntilTheLevelIsBack) {
  GameOverScreen* screen = GameOverScreen::instance();
  ASSERT_NE(screen, nullptr);
  screen->ShowScreen();
  Step();
  EXPECT_FALSE(Live("Jump"));
  screen->RestartGame();
  // The restart may take several frames, so the test waits for the loading flag to clear and gives
  // the level one more frame before it looks.
  StepUntil([&] { return !SceneHelper::instance()->loadingScene; });
  Step();
  EXPECT_TRUE(Live("Jump"));
  EXPECT_TRUE(Live("DPad"));
}

}  // namespace
