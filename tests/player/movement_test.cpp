/*
 * Tests how the Guy runs, turns, jumps, slides down walls and rubs along blocks, frame by frame in
 * the level of GuyTest. Tests place him with Spawn, hold an input with Steer, press with Jump,
 * which runs a frame of its own, and advance with Step or StepUntil, then read his flags, state
 * and velocity. Delays are counted in frames at 60 a second. StepUntil's result is asserted to be
 * above 0, so a condition that is not met stops the test there.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/physics/PhysicsMaterial2D.h"
#include "player/GuyFixture.h"

using namespace engine;

namespace {

TEST_F(GuyTest, RunsAtExactlyHisSpeedWhateverImpulsesWereAdded) {
  Spawn({0, kFloorTop});
  const Vec2 impulses[] = {{5, 0}, {-7, 2}, {0, 4}, {12, -3}, {-2, 0}};
  for (int direction : {1, -1, 0}) {
    SCOPED_TRACE(direction);
    Steer(direction);
    for (int frame = 0; frame < 25; ++frame) {
      // The impulses of a round add up to 8 in x, so a speed that built on them instead of being
      // set anew would drift off the exact value.
      body->AddForce(impulses[frame % 5], ForceMode2D::Impulse);
      Step();
      ASSERT_EQ(Velocity().x, guy->speed * static_cast<float>(direction)) << "frame " << frame;
    }
  }
  // In the air as well: the jump's impulse leaves the running speed alone.
  Steer(1);
  Jump();
  for (int frame = 0; frame < 20; ++frame) {
    Step();
    ASSERT_FALSE(guy->playerIsOnGround);
    ASSERT_EQ(Velocity().x, guy->speed);
  }
}

struct FacingCase {
  const char* name;
  std::vector<int> inputs;  ///< held for a few frames each, in order, then released
  // 0 when he faces right, 180 when he faces left.
  float yaw;
};
// gtest finds this by the argument's type and prints the name instead of the raw bytes.
void PrintTo(const FacingCase& c, std::ostream* os) { *os << c.name; }

class Facing : public GuyTest, public ::testing::WithParamInterface<FacingCase> {};

TEST_P(Facing, KeepsTheSideOfTheLastInput) {
  Spawn({0, kFloorTop});
  for (int direction : GetParam().inputs) {
    Steer(direction);
    Step(4);
  }
  Steer(0);
  Step(10);
  EXPECT_EQ(guy->transform().localEulerAngles(), Vec3(0, GetParam().yaw, 0));
  EXPECT_NEAR(guy->transform().right().x, GetParam().yaw == 0 ? 1.0f : -1.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Inputs, Facing,
                         ::testing::Values(FacingCase{"NeverSteered", {}, 0},
                                           FacingCase{"LeftThenReleased", {-1}, 180},
                                           FacingCase{"LeftThenRight", {-1, 1}, 0},
                                           FacingCase{"RightThenLeft", {1, -1}, 180}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(GuyTest, GroundJumpGrantsOneMidAirJump) {
  Spawn({0, kFloorTop});
  EXPECT_FALSE(guy->canDoubleJump);
  // The ground jump adds its impulse to the velocity he already has, so that is read first; the
  // mid-air jump below replaces the vertical velocity, and its result is the kick alone.
  const float before = Velocity().y;
  Jump();
  EXPECT_NEAR(Velocity().y, before + Kick(guy->jumpForce), 1e-4f);
  EXPECT_TRUE(guy->canDoubleJump);
  Step(10);
  ASSERT_FALSE(guy->playerIsOnGround);
  Jump();
  EXPECT_FLOAT_EQ(Velocity().y, Kick(guy->doubleJumpForce)) << "the mid-air jump starts from rest";
  EXPECT_FALSE(guy->canDoubleJump);
  EXPECT_EQ(State(), "DoubleJump");
  Step(10);
  // Pressing takes a frame, in which gravity makes him fall faster; a jump that fired would raise
  // the velocity instead.
  const float falling = Velocity().y;
  Jump();
  EXPECT_LT(Velocity().y, falling) << "a third press in the air does nothing";
  ASSERT_GT(StepUntil([&] { return guy->playerIsOnGround; }), 0);
  EXPECT_FALSE(guy->canDoubleJump) << "landing grants nothing";
}

class LedgeWalk : public GuyTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LedgeWalk, MidAirJumpAfterWalkingOffOnlyIfAGroundJumpGrantedIt) {
  // The permission from a ground jump outlives the landing when it was not used: with true he hops
  // on the ledge, keeps it and may jump after walking off; with false he has not been given one.
  const bool jumpedBefore = GetParam();
  Spawn({kLedgeRight - 3, kLedgeTop});
  if (jumpedBefore) {
    Jump();
    // He has to be seen leaving the ground first, since the flag may still be set in the frame of
    // the jump and the wait for the landing would then end at once.
    ASSERT_GT(StepUntil([&] { return !guy->playerIsOnGround; }), 0);
    ASSERT_GT(StepUntil([&] { return guy->playerIsOnGround; }), 0);
    Step(30);
  }
  Steer(1);
  ASSERT_GT(StepUntil([&] { return !guy->playerIsOnGround; }), 0);
  EXPECT_GT(Feet().x, kLedgeRight - kHalfWidth) << "he walked off rather than jumped";
  Step(5);
  const float falling = Velocity().y;
  ASSERT_LT(falling, 0);
  Jump();
  if (jumpedBefore) {
    EXPECT_FLOAT_EQ(Velocity().y, Kick(guy->doubleJumpForce));
    EXPECT_FALSE(guy->canDoubleJump);
  } else {
    EXPECT_LT(Velocity().y, falling);
  }
}

INSTANTIATE_TEST_SUITE_P(GroundJumpFirst, LedgeWalk, ::testing::Bool());

class WallJumpFromGround : public GuyTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WallJumpFromGround, IsAWallJumpPushedByTheLastInput) {
  const bool holdingIntoWall = GetParam();
  Spawn({kWallLeft - 2, kFloorTop});
  Steer(1);
  ASSERT_GT(StepUntil([&] { return guy->playerIsOnWall; }), 0);
  Step(3);
  if (!holdingIntoWall) Steer(0);
  Step(2);
  // With ground and wall both touched, the press could count as either kind of jump; it has to
  // count as the wall jump alone.
  ASSERT_TRUE(guy->playerIsOnGround);
  ASSERT_TRUE(guy->playerIsOnWall);
  const float before = Velocity().y;
  Jump();
  EXPECT_TRUE(guy->playerIsJumpingFromWall);
  // Letting go takes the running speed out of the expected sum but not the push, which comes from
  // lastAxisDirection.
  const float running = holdingIntoWall ? guy->speed : 0.0f;
  EXPECT_NEAR(Velocity().x, running + Kick(2 * guy->lastAxisDirection.x), 1e-4f);
  EXPECT_NEAR(Velocity().y, before + Kick(guy->jumpForce), 1e-4f) << "one impulse, not two";
  // The mid-air jump comes 0.33 s after the wall jump: 20 frames at 60 per second.
  for (int frame = 1; frame < 20; ++frame) {
    Step();
    ASSERT_FALSE(guy->canDoubleJump) << "frame " << frame;
  }
  // 0.33 s are 19.8 frames, so the 20th is the first at which the delay has passed.
  Step();
  EXPECT_TRUE(guy->canDoubleJump);
}

INSTANTIATE_TEST_SUITE_P(HoldingIntoWall, WallJumpFromGround, ::testing::Bool());

TEST_F(GuyTest, WallJumpLockAllowsNoSlideAndNoSecondWallJump) {
  Spawn({kWallLeft - 2, kFloorTop});
  Steer(1);
  ASSERT_GT(StepUntil([&] { return guy->playerIsOnWall; }), 0);
  Step(2);
  Jump();
  // The lock lasts 0.4 s: 24 frames.
  for (int frame = 1; frame < 24; ++frame) {
    const float rising = Velocity().y;
    if (frame == 12) {
      // Jump stands in for Step here because it runs a frame itself, so the count of 24 holds.
      Jump();
      EXPECT_LT(Velocity().y, rising) << "no second wall jump in the lock";
    } else {
      Step();
    }
    ASSERT_TRUE(guy->playerIsOnWall) << "frame " << frame;
    ASSERT_FALSE(guy->playerIsOnGround) << "frame " << frame;
    ASSERT_FALSE(guy->playerIsSliding) << "frame " << frame;
    ASSERT_EQ(body->bodyType(), RigidbodyType2D::Dynamic) << "frame " << frame;
  }
  // This is the 24th frame, which ends the lock; the slide has begun by the one after.
  Step();
  EXPECT_FALSE(guy->playerIsJumpingFromWall);
  Step();
  EXPECT_TRUE(guy->playerIsSliding);
  EXPECT_EQ(body->bodyType(), RigidbodyType2D::Kinematic);
  Jump();
  EXPECT_EQ(body->bodyType(), RigidbodyType2D::Dynamic);
  EXPECT_FALSE(guy->playerIsSliding);
  EXPECT_NEAR(Velocity().y, -0.7f + Kick(guy->jumpForce), 1e-4f)
      << "the slide's velocity is kept under the impulse";
}

TEST_F(GuyTest, WallSlideIsExactlySlowKinematicAndDeafToInput) {
  Spawn({kWallLeft - kHalfWidth - 0.02f, 5}, 0);
  ASSERT_GT(StepUntil([&] { return guy->playerIsSliding; }, 10), 0);
  // Steers away from the wall for the whole slide; velocity, facing and x must not answer.
  Steer(-1);
  for (int frame = 0; frame < 60; ++frame) {
    const Vec2 was = Feet();
    Step();
    ASSERT_TRUE(guy->playerIsSliding) << "frame " << frame;
    ASSERT_EQ(body->bodyType(), RigidbodyType2D::Kinematic);
    ASSERT_EQ(Velocity(), Vec2(0, -0.7f));
    ASSERT_EQ(guy->transform().localEulerAngles(), Vec3(0, 0, 0)) << "facing frozen";
    ASSERT_EQ(State(), "WallSliding");
    if (frame > 0) {
      // With the velocity fixed at -0.7 he sinks 0.7 / 60, about 0.0117 units, a frame.
      ASSERT_NEAR(Feet().y - was.y, -0.7f * kDt, 1e-5f);
      ASSERT_EQ(Feet().x, was.x);
    }
  }
  ASSERT_GT(StepUntil([&] { return !guy->playerIsSliding; }), 0);
  EXPECT_TRUE(guy->playerIsOnGround) << "the slide ends on the floor";
  EXPECT_EQ(body->bodyType(), RigidbodyType2D::Dynamic);
  EXPECT_TRUE(guy->playerCanMove);
}

TEST_F(GuyTest, PushingIntoAWallJustBelowItsTopCornerDoesNotHoldHimThere) {
  // Feet a hair under the top: too high for the wall sensor, low enough to rub the face.
  const float top = 12;
  Spawn({kWallLeft - kHalfWidth - 0.01f, top - 0.04f}, 0);
  Steer(1);
  // The limit of 40 frames makes a Guy who hangs at the corner fail here.
  ASSERT_GT(StepUntil([&] { return guy->playerIsSliding; }, 40), 0)
      << "he drops until the wall sensor has the wall, then slides";
  EXPECT_LT(Feet().y, top - 0.5f);
}

TEST_F(GuyTest, ShortHopLandsIntoTouchGroundWhenTheArmingDelayEnds) {
  Spawn({0, kFloorTop});
  guy->jumpForce = 4;  // a hop of about 0.3 s
  Jump();
  std::vector<std::string> states;
  bool landedEarly = false;
  // The arming delay is 0.4 s, 24 frames: the 25th frame sees it.
  for (int frame = 1; frame <= 24; ++frame) {
    Step();
    // The ground flag alone would not do, as it may still be set while he rises from the take-off;
    // the velocity tells a landing from that.
    if (guy->playerIsOnGround && Velocity().y <= 0) landedEarly = true;
    ASSERT_NE(State(), "TouchGround") << "frame " << frame;
    if (landedEarly) {
      ASSERT_EQ(State(), "Idle") << "frame " << frame;
    }
  }
  // Proves that the hop was shorter than the delay; otherwise the TouchGround after it would say
  // nothing about waiting.
  ASSERT_TRUE(landedEarly);
  Step();
  EXPECT_EQ(State(), "TouchGround");
  EXPECT_TRUE(guy->isRestoringFromFall);
  EXPECT_FALSE(guy->playerIsJumping);
  // 0.14 s of landing, then standing again.
  StepSeconds(0.14);
  EXPECT_EQ(State(), "TouchGround");
  Step(2);
  EXPECT_FALSE(guy->isRestoringFromFall);
  EXPECT_EQ(State(), "Idle");
}

struct FrictionCase {
  const char* name;
  float friction;
  bool facingBlock;
  // The friction wanted after a few frames; the same as the starting friction where no switch may
  // show.
  float expected;
};
void PrintTo(const FrictionCase& c, std::ostream* os) { *os << c.name; }

class FrictionSwitch : public GuyTest, public ::testing::WithParamInterface<FrictionCase> {};

TEST_P(FrictionSwitch, GripsInTheOpenSlidesAlongBlocksAndLeavesOtherMaterials) {
  const FrictionCase& c = GetParam();
  Spawn(c.facingBlock ? Vec2(kBlockRight + 1, kFloorTop) : Vec2(0, kFloorTop));
  PhysicsMaterial2D* material = guy->GetComponent<Collider2D>()->sharedMaterial.get();
  ASSERT_NE(material, nullptr);
  material->friction = c.friction;
  const bool hadFriction = guy->hasFriction;
  if (c.facingBlock) {
    Steer(-1);
    ASSERT_GT(StepUntil([&] { return Feet().x < kBlockRight + kHalfWidth + 0.05f; }), 0);
    Steer(0);
  }
  Step(5);
  EXPECT_EQ(material->friction, c.expected);
  // A switch has to bring hasFriction along, true for 1 and false for 0; where the friction stays,
  // the flag keeps the value it had before.
  if (c.expected != c.friction) {
    EXPECT_EQ(guy->hasFriction, c.expected == 1);
  } else {
    EXPECT_EQ(guy->hasFriction, hadFriction);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Materials, FrictionSwitch,
    ::testing::Values(FrictionCase{"GripLetGoAtBlock", 1, true, 0},
                      FrictionCase{"SlipperyGripsInOpen", 0, false, 1},
                      FrictionCase{"GripKeptInOpen", 1, false, 1},
                      FrictionCase{"SlipperyKeptAtBlock", 0, true, 0},
                      FrictionCase{"HalfUntouchedAtBlock", 0.5f, true, 0.5f},
                      FrictionCase{"HalfUntouchedInOpen", 0.5f, false, 0.5f}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(GuyTest, FallsAlongABlockFaceInsteadOfHangingOnIt) {
  for (const float friction : {1.0f, 0.5f}) {
    SCOPED_TRACE(friction);
    Spawn({kBlockRight + kHalfWidth + 0.1f, 4}, 0);
    PhysicsMaterial2D* material = guy->GetComponent<Collider2D>()->sharedMaterial.get();
    ASSERT_NE(material, nullptr);
    material->friction = friction;
    Steer(-1);
    Step(30);
    EXPECT_FALSE(guy->playerIsOnWall) << "a block is no wall";
    EXPECT_FALSE(guy->playerIsSliding);
    if (friction == 1) {
      EXPECT_LT(Velocity().y, -10) << "pressing into the face does not hold him up";
    } else {
      // A material the switch leaves alone shows what it is for: he hangs on the face.
      EXPECT_GT(Feet().y, 3.9f);
    }
    // The next pass spawns a new Guy at the same place, so the old one has to be gone and the
    // input released first.
    world.Destroy(guy->entity());
    Steer(0);
    Step();
  }
}

}  // namespace
