#include <gtest/gtest.h>

#include "game/GameFixture.h"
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

}  // namespace
