#include <gtest/gtest.h>

#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/GameFixture.h"
#include "game/GameManager.h"
#include "player/ClimbingZone.h"
#include "player/JoysticksUIController.h"

using namespace engine;

namespace {

class ClimbingButtons : public GameTest {
 protected:
  ClimbingButtons() : overlay(JoysticksUIController::instance()) {}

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
  const Ref<JoysticksUIController> next(JoysticksUIController::instance());
  ASSERT_TRUE(next);
  EXPECT_NE(next.get(), overlay);
  Step();
  ASSERT_TRUE(next) << "the new overlay took the old one for the registered one";
  EXPECT_EQ(JoysticksUIController::instance(), next.get());
  EXPECT_EQ(world.FindObjectsOfType<JoysticksUIController>(true).size(), 1u);
}

/// A climbing zone in a level and a body moved through it by physics, on the touch build or not.
class ClimbingZones : public GameTest {
 protected:
  /// High above the level, clear of its layout.
  static constexpr float kHigh = 60;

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
    const float from = climber->transform().position().x;
    body->SetVelocity({x > from ? 8.0f : -8.0f, 0});
    StepSeconds(std::abs(x - from) / 8);
    body->SetVelocity({0, 0});
    Step();
  }
  JoysticksUIController* Overlay() { return world.FindObjectOfType<JoysticksUIController>(true); }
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

}  // namespace
