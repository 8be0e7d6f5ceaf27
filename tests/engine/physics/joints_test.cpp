/*
 * Drives hinge and spring joints through whole simulation steps and judges them by where the
 * bodies end up. Each test builds boxes, adds a joint to one of them, sets its fields before
 * stepping, then reads back angles, distances and connection state. Gravity is the load in the
 * limit, break and hanging-weight tests and is switched off where it would blur the result. Some
 * tests also change the connection in mid-run, by breaking it, destroying the other body or
 * reconnecting.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/PhysicsFixture.h"

using namespace engine;

namespace {

class Hinges : public PhysicsTest {
 protected:
  /// A 2 m bar lying along +x from a pin at the origin.
  HingeJoint2D& Bar() {
    Entity& bar = Box("Bar", {1, 0}, {2, 0.2f});
    // Angular drag would eat the swing and keep the unlimited bar from reaching the far side.
    Body(bar).SetAngularDrag(0);
    auto& hinge = bar.AddComponent<HingeJoint2D>();
    // The bar is centred at x = 1 and 2 long, so its local point (-1, 0) falls on the world
    // origin. No connected body is set, which pins the bar to the world.
    hinge.anchor = {-1, 0};
    return hinge;
  }
};

TEST_F(Hinges, LimitsHoldTheFallingBar) {
  struct Case {
    bool limits;
    float lowest;  // the lowest joint angle reached, in degrees
  };
  for (const Case& c : {Case{true, -30}, Case{false, -180}}) {
    SCOPED_TRACE(c.limits);
    HingeJoint2D& hinge = Bar();
    hinge.useLimits = c.limits;
    hinge.lowerAngle = -30;
    hinge.upperAngle = 30;
    // The bar starts level at angle 0 and falls clockwise, so the angles it reaches are negative.
    float lowest = 0;
    for (int i = 0; i < 120; ++i) {
      Step();
      lowest = std::min(lowest, hinge.jointAngle());
    }
    if (c.limits) {
      EXPECT_NEAR(lowest, c.lowest, 1.0f);
      EXPECT_NEAR(hinge.jointAngle(), -30, 1.0f);
      EXPECT_NEAR(hinge.entity().transform().localEulerAngles().z, -30, 1.0f);
    } else {
      // A bar let go when level swings to level on the other side, -180, if nothing is lost; -170
      // leaves room for solver losses.
      EXPECT_LT(lowest, -170);  // swung through the bottom
    }
    // The pinned end stays at the pin whatever the angle.
    const Vec3 pin = hinge.entity().transform().TransformPoint({-1, 0, 0});
    EXPECT_NEAR(glm::length(Vec2(pin)), 0, 0.02f);
    // The next case puts another bar in the same place, and the two could push each other.
    world.Destroy(hinge.entity());
    Step();
  }
}

TEST_F(Hinges, MotorTurnsAtItsSpeed) {
  physics.SetGravity({0, 0});
  HingeJoint2D& hinge = Bar();
  hinge.useMotor = true;
  hinge.motorSpeed = 90;
  // With no gravity to work against, 90 degrees a second for one second makes 90 degrees.
  StepSeconds(1.0);
  EXPECT_NEAR(hinge.jointAngle(), 90, 2.0f);
}

TEST_F(Hinges, BreakingLetsTheLimbGoAndRemovesTheJoint) {
  Entity& torso = Box("Torso", {0, 5}, {1, 1}, RigidbodyType2D::Kinematic);
  Entity& arm = Box("Arm", {1, 5}, {1, 0.2f});
  auto& hinge = arm.AddComponent<HingeJoint2D>();
  hinge.connectedBody = Ref<Rigidbody2D>(Body(torso));
  // The arm spans x from 0.5 to 1.5, so this anchor is its left end, at the torso's right edge.
  // The connected anchor is left unset and has to be worked out as x = 0.5.
  hinge.anchor = {-0.5f, 0};
  StepSeconds(1.0);
  EXPECT_TRUE(hinge.isConnected());
  EXPECT_NEAR(hinge.connectedAnchor.x, 0.5f, 1e-4f);  // met the anchor where it was
  // While pinned, the arm's centre stays within 0.5 of height 5. A second of free fall then takes
  // off about 4.9, which is why it must end below 1.
  EXPECT_GT(Pos(arm).y, 4);
  // Taken before the break because the plain reference cannot be used once the joint is removed;
  // the Ref turns false instead.
  const Ref<HingeJoint2D> ref(hinge);
  hinge.Break();
  EXPECT_FALSE(hinge.isConnected());
  StepSeconds(1.0);
  EXPECT_FALSE(ref);
  EXPECT_LT(Pos(arm).y, 1);
}

TEST_F(Hinges, ConnectedBodyDestroyedLeavesTheJointInactive) {
  physics.SetGravity({0, 0});
  Entity& torso = Box("Torso", {0, 0}, {1, 1});
  Entity& arm = Box("Arm", {1, 0}, {1, 0.2f});
  auto& hinge = arm.AddComponent<HingeJoint2D>();
  hinge.connectedBody = Ref<Rigidbody2D>(Body(torso));
  Step();
  ASSERT_TRUE(hinge.isConnected());
  world.Destroy(torso);
  StepSeconds(0.2);
  EXPECT_FALSE(hinge.isConnected());  // not pinned to the world instead
  // Setting null on purpose means the world, unlike losing the connected body, so the joint
  // becomes active again at the next step.
  hinge.SetConnectedBody(nullptr);
  Step();
  EXPECT_TRUE(hinge.isConnected());
}

struct SpringCase {
  const char* name;
  float frequency;
  // Does not depend on the mass. At frequency 4 the stretch is 9.81 / 631.65 = 0.0155, at
  // frequency 1 it is 9.81 / 39.478 = 0.2485.
  float restDistance;
};

class Springs : public PhysicsTest, public ::testing::WithParamInterface<SpringCase> {};

TEST_P(Springs, HangingWeightSettlesAtItsDistance) {
  Entity& weight = Box("Weight", {0, -2}, {0.5f, 0.5f});
  auto& spring = weight.AddComponent<SpringJoint2D>();
  spring.connectedAnchor = {0, 0};
  spring.frequency = GetParam().frequency;
  // Critical damping: the weight comes to rest without swinging past, well within the 5 seconds.
  spring.dampingRatio = 1;
  StepSeconds(5.0);
  EXPECT_NEAR(spring.distance, 2, 1e-5f);  // taken from the start
  EXPECT_NEAR(glm::length(Pos(weight)), GetParam().restDistance, 0.01f);
}

// A spring of frequency f stretches by g / (2 pi f)^2 under its weight; frequency 0 is a rod.
INSTANTIATE_TEST_SUITE_P(Frequencies, Springs,
                         ::testing::Values(SpringCase{"Rod", 0, 2},
                                           SpringCase{"Stiff", 4, 2 + 9.81f / 631.65f},
                                           SpringCase{"Soft", 1, 2 + 9.81f / 39.478f}),
                         [](const ::testing::TestParamInfo<SpringCase>& param) {
                           return std::string(param.param.name);
                         });

TEST_F(PhysicsTest, SpringCanBeReconnectedAndClearedAtRunTime) {
  physics.SetGravity({0, 0});
  Entity& hook = Box("Hook", {0, 0}, {0.5f, 0.5f}, RigidbodyType2D::Kinematic);
  Entity& ball = Box("Ball", {3, 0}, {0.5f, 0.5f});
  auto& spring = ball.AddComponent<SpringJoint2D>();
  // Left on, the distance would be taken from the start, here 10 - 3 = 7, and the 1 below would be
  // lost.
  spring.autoConfigureDistance = false;
  spring.distance = 1;
  spring.frequency = 3;
  spring.dampingRatio = 1;
  spring.connectedAnchor = {10, 0};
  StepSeconds(2.0);
  EXPECT_NEAR(glm::distance(Pos(ball), Vec2(10, 0)), 1, 0.02f);

  spring.SetConnectedBody(&Body(hook));
  // The old anchor (10, 0) was a point in the world; (0, 0) puts the spring on the hook's centre.
  spring.connectedAnchor = {0, 0};
  StepSeconds(3.0);
  EXPECT_NEAR(glm::distance(Pos(ball), Pos(hook)), 1, 0.02f);

  spring.SetConnectedBody(nullptr);
  spring.connectedAnchor = {1, 6};
  StepSeconds(3.0);
  EXPECT_NEAR(glm::distance(Pos(ball), Vec2(1, 6)), 1, 0.02f);
}

TEST_F(PhysicsTest, JointWithoutABodyIsReported) {
  Entity& e = world.CreateEntity("Loose");
  e.AddComponent<SpringJoint2D>();
  Step(2);
  EXPECT_TRUE(Logged("SpringJoint2D on 'Loose' needs a Rigidbody2D on its entity"));
}

}  // namespace
