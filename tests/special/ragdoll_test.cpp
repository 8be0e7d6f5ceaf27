// The walking ragdoll: the balancing drivers, the foot buttons' kicks and step windows, the arms
// losing and finding their balance, and the summed limb speed.
#include <glm/geometric.hpp>

#include "SpecialFixture.h"
#include "special/PlayerDoll.h"

using namespace engine;

namespace {

TEST(LerpAngle, TurnsTheShorterWayAndClampsTheFraction) {
  struct Case {
    float from, to, t, expected;
  };
  const Case cases[] = {
      {0, 90, 0.5f, 45},    {170, -170, 0.5f, 180}, {-170, 170, 0.5f, -180}, {10, 350, 1, -10},
      {0, 90, 2.5f, 90},    {0, 90, -1, 0},         {720, 0, 1, 720},        {30, 30, 0.7f, 30},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(LerpAngle(c.from, c.to, c.t), c.expected, 1e-3f) << c.from << " -> " << c.to << " by " << c.t;
  }
}

class BalanceDollTest : public SpecialTest {};

TEST_F(BalanceDollTest, ClosesItsFractionOfTheAngleEachFrameAndSnapsAtFullForce) {
  struct Case {
    float force;
    float expected;  // degrees after one frame from 60 towards 0
  };
  // 30 per second at 60 frames per second closes half; 150 is clamped to all of it.
  const Case cases[] = {{30, 30}, {150, 0}, {60, 0}, {6, 54}};
  for (const Case& c : cases) {
    Entity& e = Body("Limb" + std::to_string(static_cast<int>(c.force)), {c.force, 0});
    e.transform().SetEulerAngles({0, 0, 60});
    AddConfigured<BalanceDoll>(e, [&](BalanceDoll& b) { b.force = c.force; });
  }
  Step(2);  // the first frame places the bodies; the drivers act from the second
  for (const Case& c : cases) {
    const auto* rb = world.FindByPath("Limb" + std::to_string(static_cast<int>(c.force)))->GetComponent<Rigidbody2D>();
    EXPECT_NEAR(DeltaAngle(0, rb->rotation()), c.expected, 0.5f) << "force " << c.force;
  }
}

TEST_F(BalanceDollTest, NoForceLeavesTheLimbToPhysics) {
  Entity& e = Body("Limb", {0, 0});
  e.transform().SetEulerAngles({0, 0, 40});
  AddConfigured<BalanceDoll>(e, [](BalanceDoll& b) { b.force = 0; });
  Step();
  e.GetComponent<Rigidbody2D>()->SetAngularVelocity(90);
  StepSeconds(0.5);
  EXPECT_NEAR(e.GetComponent<Rigidbody2D>()->rotation(), 85, 1);
}

TEST_F(BalanceDollTest, AnUprightLimbIsLeftToRestSoThatItCanSleep) {
  Entity& floor = world.CreateEntity("Floor");
  floor.SetLayer(Layer("Ground"));
  floor.AddComponent<BoxCollider2D>().size = {10, 1};
  Entity& limb = Body("Limb", {0, 0.7f}, {0.2f, 0.4f}, "Limb", 1);
  AddConfigured<BalanceDoll>(limb, [](BalanceDoll& b) { b.force = 150; });
  StepSeconds(3);
  EXPECT_NEAR(limb.GetComponent<Rigidbody2D>()->rotation(), 0, 0.01f);
  EXPECT_FALSE(limb.GetComponent<Rigidbody2D>()->IsAwake());
}

class PlayerDollTest : public SpecialTest {
 protected:
  PlayerDollTest() {
    // Far apart, so that no limb touches another.
    armFront = &Limb("ArmFront", {0, 0});
    armBack = &Limb("ArmBack", {3, 0});
    upperL = &Limb("UpperL", {6, 0});
    lowerL = &Limb("LowerL", {9, 0});
    upperR = &Limb("UpperR", {12, 0});
    lowerR = &Limb("LowerR", {15, 0});
  }

  PlayerDoll& Make(float maxSpeed = 1.5f) {
    Entity& root = world.CreateEntity("Doll");
    doll = &AddConfigured<PlayerDoll>(root, [&](PlayerDoll& d) {
      d.leftLeg = &upperL->entity();
      d.rightLeg = &upperR->entity();
      d.armsBalance = {armFront, armBack};
      d.leftLegBalance = upperL;
      d.rightLegBalance = upperR;
      d.leftLegLowerBalance = lowerL;
      d.rightLegLowerBalance = lowerR;
      d.maxSpeed = maxSpeed;
    });
    return *doll;
  }

  /// One character a frame: which legs were kicked (R, L, or . for none). A kick makes the leg's
  /// drivers slack, so they are set to a marker before each frame.
  std::string Kicks(int frames) {
    std::string out;
    for (int i = 0; i < frames; ++i) {
      upperR->force = upperL->force = 1;
      Step();
      const bool r = upperR->force == 0, l = upperL->force == 0;
      out += r && l ? 'B' : r ? 'R' : l ? 'L' : '.';
    }
    return out;
  }

  BalanceDoll *armFront, *armBack, *upperL, *lowerL, *upperR, *lowerR;
  PlayerDoll* doll = nullptr;
};

TEST_F(PlayerDollTest, HoldingRightKicksEveryFrameOfTheWindowThenWaitsForBothButtonsUp) {
  Make();
  Press("rightButton");
  // Every frame of the window's 1.5 s, the one that opens it included.
  EXPECT_EQ(Kicks(200), std::string(90, 'R') + std::string(110, '.'));
  EXPECT_FALSE(doll->canMoveRight);
  Release("rightButton");
  Step();
  EXPECT_TRUE(doll->canMoveRight);
  EXPECT_TRUE(doll->canMoveLeft);
  StepSeconds(3);  // the kicks' recoveries, which the marker held back, run out
  Press("rightButton");
  EXPECT_EQ(Kicks(3), "RRR");
}

TEST_F(PlayerDollTest, AButtonStillHeldOpensANewWindowWithoutKicking) {
  Make();
  Press("rightButton");
  Kicks(91);
  EXPECT_FALSE(doll->movingRight);
  doll->speed = 1.2f;
  doll->targetForce = 99;
  Step();
  // A new window: speed back to 0 and a new target drawn in [0, 60), but no kick.
  EXPECT_TRUE(doll->movingRight);
  EXPECT_EQ(doll->speed, 0);
  EXPECT_LT(doll->targetForce, 60);
  EXPECT_EQ(Kicks(120), std::string(120, '.'));
}

TEST_F(PlayerDollTest, HoldingBothMovesNothingAndReleasingBothReArmsBoth) {
  Make();
  Press("leftButton");
  Press("rightButton");
  EXPECT_EQ(Kicks(30), std::string(30, '.'));
  EXPECT_FALSE(doll->movingLeft);
  EXPECT_FALSE(doll->movingRight);
  Release("leftButton");
  EXPECT_EQ(Kicks(2), "RR");
  Release("rightButton");
  Press("leftButton");
  EXPECT_EQ(Kicks(2), "LL");
}

TEST_F(PlayerDollTest, LeftKicksTheLeftLegUpAndForwardAsTheRightDoes) {
  Make();
  Press("leftButton");
  StepSeconds(0.5);
  const Vec2 left = upperL->entity().GetComponent<Rigidbody2D>()->velocity();
  const Vec2 right = upperR->entity().GetComponent<Rigidbody2D>()->velocity();
  EXPECT_GT(left.x, 0.5f);
  EXPECT_NEAR(left.x, left.y, 1e-3f);  // left names the leg, not the way
  EXPECT_EQ(glm::length(right), 0);
  EXPECT_EQ(lowerL->force, 0);
  EXPECT_EQ(lowerR->force, 150);
}

TEST_F(PlayerDollTest, ATapReArmsAtOnceAndTapsDuringTheWindowKickWithoutANewOne) {
  Make();
  std::string trace;
  for (int i = 0; i < 4; ++i) {
    input.touch().ScriptTap("rightButton");
    trace += Kicks(10);
  }
  // Each tap is held for one frame, kicks in it, and the idle frame after it re-arms the leg.
  EXPECT_EQ(trace, "R.........R.........R.........R.........");
  EXPECT_TRUE(doll->movingRight);  // still the first window
  EXPECT_TRUE(doll->canMoveRight);
}

TEST_F(PlayerDollTest, TheFirstKickOfAWindowUsesTheSpeedLeftFromTheLast) {
  Make(1000);
  const Rigidbody2D& leg = *upperR->entity().GetComponent<Rigidbody2D>();
  Press("rightButton");
  Step();
  // The kick runs before the window resets the speed: 1.5 (the default) plus one frame's growth.
  const float firstPush = (1.5f + 1.5f * kDt) * 1000 * kDt;
  Step();  // the force acts in the next step
  EXPECT_NEAR(leg.velocity().x, firstPush * kDt / leg.mass(), 0.02f);
  EXPECT_NEAR(doll->speed, 1.5f * kDt, 1e-4f);  // then growth from 0
  Kicks(89);
  const float left = doll->speed;
  EXPECT_NEAR(left, 90 * 1.5f * kDt, 0.01f);
  Release("rightButton");
  Step();
  Press("rightButton");
  const Vec2 before = leg.velocity();
  Step();
  Step();
  const float push = (left + 1.5f * kDt) * 1000 * kDt;
  EXPECT_NEAR(leg.velocity().x - before.x, push * kDt / leg.mass(), 0.05f);
  EXPECT_NEAR(doll->speed, 1.5f * kDt, 1e-4f);
}

TEST_F(PlayerDollTest, SpeedGrowsToItsLimit) {
  Make();
  Press("rightButton");
  StepSeconds(0.5);
  EXPECT_NEAR(doll->speed, 0.75f, 0.03f);
  StepSeconds(0.75);
  EXPECT_EQ(doll->speed, doll->maxSpeed);
}

TEST_F(PlayerDollTest, TheArmsDrainWhileKickingAndRecoverTo150WhenTheWindowCloses) {
  Make();
  Press("rightButton");
  StepSeconds(0.3);
  EXPECT_LT(armFront->force, 150);
  EXPECT_LT(armBack->force, 150);
  StepSeconds(1.0);
  EXPECT_EQ(armFront->force, 0);
  EXPECT_EQ(armBack->force, 0);
  Release("rightButton");
  StepSeconds(0.3);  // the window closes at 1.5 s; the arms then climb 10 every 0.1 s
  EXPECT_GT(armFront->force, 0);
  EXPECT_LT(armFront->force, 150);
  StepSeconds(2);
  EXPECT_EQ(armFront->force, 150);
  EXPECT_EQ(armBack->force, 150);
}

TEST_F(PlayerDollTest, AKickedLegStiffensAgainAfterItsWaitUpToTheTarget) {
  Make();
  Press("rightButton");
  Step();
  Release("rightButton");
  const float target = doll->targetForce;
  ASSERT_GT(target, 0);
  StepSeconds(1.4);
  EXPECT_EQ(upperR->force, 0);
  EXPECT_EQ(lowerR->force, 0);
  StepSeconds(0.2);
  EXPECT_EQ(upperR->force, 8);
  EXPECT_EQ(lowerR->force, 8);
  StepSeconds(0.21 * (target / 8 + 2));
  EXPECT_GE(upperR->force, target);
  EXPECT_LT(upperR->force, target + 8);
  EXPECT_EQ(lowerR->force, upperR->force);
}

TEST_F(PlayerDollTest, OutsidePlayTheButtonsAreNotRead) {
  Make();
  GameManager::instance()->gameState = GameState::GameOver;
  Press("rightButton");
  EXPECT_EQ(Kicks(10), std::string(10, '.'));
  EXPECT_FALSE(doll->rightButtonPressed);
  GameManager::instance()->gameState = GameState::InGame;
  EXPECT_EQ(Kicks(1), "R");
}

TEST_F(PlayerDollTest, TheSummedSpeedCountsArmsAndLegsOnly) {
  Entity& torso = Body("Torso", {20, 0});
  AddConfigured<BalanceDoll>(torso, [](BalanceDoll& b) { b.force = 0; });
  Make();
  Step();
  EXPECT_EQ(PlayerDoll::totalSpeedDoolStatic, 0);
  armFront->entity().GetComponent<Rigidbody2D>()->SetVelocity({3, 4});
  lowerR->entity().GetComponent<Rigidbody2D>()->SetVelocity({0, -2});
  torso.GetComponent<Rigidbody2D>()->SetVelocity({50, 0});
  world.Destroy(*armBack);  // a shot arm's driver is gone: skipped
  Step();
  EXPECT_NEAR(doll->totalSpeedDool, 7, 1e-3f);
  EXPECT_EQ(PlayerDoll::totalSpeedDoolStatic, doll->totalSpeedDool);
}

// The foot buttons are drawn on a touch build only: the desktop's keys are named by a hint.
TEST_F(PlayerDollTest, ANewDollStartsTheSharedSpeedAtZeroAndShowsTheFootButtonsOnATouchBuild) {
  for (const PlatformId platform : {PlatformId::Android, PlatformId::PC}) {
    SCOPED_TRACE(EnumName(platform));
    GameManager::instance()->platformId = platform;
    PlayerDoll::totalSpeedDoolStatic = 42;
    TouchControls::SetFootButtonsVisible(false);
    Make();
    EXPECT_EQ(PlayerDoll::totalSpeedDoolStatic, 0);
    EXPECT_EQ(input.touch().footButtonsVisible(), platform == PlatformId::Android);
    world.Destroy(doll->entity());
    Step();
    EXPECT_FALSE(input.touch().footButtonsVisible());
  }
}

}  // namespace
