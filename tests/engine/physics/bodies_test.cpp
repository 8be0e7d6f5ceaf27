/*
 * Checks how bodies fall, rest, turn, take forces and follow moves made by code. The tests place
 * boxes with the fixture, set body or transform values, step the world and compare what the step
 * wrote back with figures worked out by hand. The last test instead builds its own worlds and
 * compares two runs with each other.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/PhysicsFixture.h"

using namespace engine;

namespace {

TEST_F(PhysicsTest, BodyFallsUnderGravity) {
  Entity& e = Box("Crate", {0, 20}, {1, 1});
  StepSeconds(1.0);
  // Semi-implicit Euler at 60 Hz: v = g t, y drops by g t (t + dt) / 2.
  EXPECT_NEAR(Body(e).velocity().y, -9.81f, 1e-3f);
  EXPECT_NEAR(Pos(e).y, 20 - 9.81f * 1.0f * (1.0f + 1 / 60.0f) / 2, 1e-3f);
  EXPECT_FLOAT_EQ(Pos(e).x, 0);
}

TEST_F(PhysicsTest, GravityScaleAndWorldGravityApply) {
  Entity& half = Box("Half", {0, 20}, {1, 1});
  Body(half).SetGravityScale(0.5f);
  Entity& sideways = Box("Sideways", {10, 20}, {1, 1});
  // Gravity changes after both bodies exist, so it must reach them too. After one second the
  // scaled body moves at 0.5 * 3 = 1.5 and the other at 3.
  physics.SetGravity({3, 0});
  StepSeconds(1.0);
  EXPECT_NEAR(Body(half).velocity().x, 1.5f, 1e-3f);
  EXPECT_NEAR(Body(sideways).velocity().x, 3.0f, 1e-3f);
  EXPECT_NEAR(Body(sideways).velocity().y, 0.0f, 1e-6f);
}

TEST_F(PhysicsTest, StackComesToRestOnTheGround) {
  Ground();
  std::vector<Entity*> stack;
  for (int i = 0; i < 4; ++i)
    stack.push_back(&Box("Box" + std::to_string(i), {0, 0.5f + i * 1.05f}, {1, 1}));
  StepSeconds(4.0);
  // The boxes start 0.05 apart and close up as they settle. For the top one, i = 3, the expected
  // height is 0.5 + 3 + 4 * 0.0145 = 3.558.
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // Each contact below a box keeps Box2D's skin of about 0.015 units.
    EXPECT_NEAR(Pos(*stack[i]).y, 0.5f + i + (i + 1) * 0.0145f, 0.005f);
    EXPECT_NEAR(Pos(*stack[i]).x, 0, 0.01f);
    EXPECT_LT(glm::length(Body(*stack[i]).velocity()), 0.01f);
    EXPECT_NEAR(stack[i]->transform().localEulerAngles().z, 0, 0.5f);
  }
  EXPECT_FALSE(Body(*stack.back()).IsAwake());
}

TEST_F(PhysicsTest, CodeMovingAnEntityTeleportsItsBodyAndWakesIt) {
  Ground();
  Entity& e = Box("Crate", {0, 0.5f}, {1, 1});
  StepSeconds(3.0);
  ASSERT_FALSE(Body(e).IsAwake());
  e.transform().SetLocalPosition({5, 10, 0});
  Step();
  EXPECT_NEAR(Pos(e).x, 5, 1e-4f);
  // Gravity acts in the same step as the teleport, so the crate is already a little below 10.
  EXPECT_LT(Pos(e).y, 10);
  EXPECT_TRUE(Body(e).IsAwake());
}

TEST_F(PhysicsTest, RotationIsWrittenBackUnlessFrozen) {
  for (bool frozen : {false, true}) {
    SCOPED_TRACE(frozen);
    Entity& e = Box(frozen ? "Frozen" : "Free", {frozen ? 10.0f : 0.0f, 5}, {1, 1});
    Body(e).SetFreezeRotation(frozen);
    Body(e).SetAngularDrag(0);
    physics.SetGravity({0, 0});
    Body(e).SetAngularVelocity(90);
    StepSeconds(0.5);
    // 90 degrees a second for half a second gives 45. The frozen body gets no tolerance, so its
    // angle must be exactly 0.
    EXPECT_NEAR(e.transform().localEulerAngles().z, frozen ? 0.0f : 45.0f, frozen ? 0.0f : 0.5f);
  }
}

TEST_F(PhysicsTest, ForcesAndImpulsesChangeVelocityByMass) {
  physics.SetGravity({0, 0});
  Entity& e = Box("Crate", {0, 0}, {1, 1});
  Body(e).SetMass(2);
  Body(e).AddForce({4, 0}, ForceMode2D::Impulse);
  EXPECT_NEAR(Body(e).velocity().x, 2.0f, 1e-5f);
  // Force 2 on mass 2 gives an acceleration of 1, so 60 steps of 1/60 s add up to a speed of 1.
  for (int i = 0; i < 60; ++i) {
    Body(e).AddForce({0, 2});
    Step();
  }
  EXPECT_NEAR(Body(e).velocity().y, 1.0f, 1e-3f);
}

TEST_F(PhysicsTest, KinematicMovePositionArrivesInOneStepAndStaticMoveFollows) {
  Entity& k = Box("Lift", {0, 0}, {2, 0.5f}, RigidbodyType2D::Kinematic);
  Body(k).MovePosition({1, 0.5f});
  Step();
  EXPECT_NEAR(Pos(k).x, 1, 1e-4f);
  EXPECT_NEAR(Pos(k).y, 0.5f, 1e-4f);
  EXPECT_NEAR(glm::length(Body(k).velocity()), 0, 1e-5f);  // the lent velocity is taken back

  Body(k).MoveRotation(30);
  Step();
  EXPECT_NEAR(k.transform().localEulerAngles().z, 30, 0.01f);
}

TEST_F(PhysicsTest, SameScriptGivesTheSameResult) {
  auto run = [] {
    World w;
    w.AddSystem<PhysicsSystem>(w);
    Entity& g = w.CreateEntity("Ground");
    g.AddComponent<BoxCollider2D>().size = {30, 1};
    std::vector<Entity*> boxes;
    for (int i = 0; i < 30; ++i) {
      Entity& e = w.CreateEntity("B");
      e.transform().SetLocalPosition({(i % 6) * 0.9f - 2.5f + 0.01f * i, 1.0f + i * 0.7f, 0});
      e.transform().SetLocalEulerAngles({0, 0, i * 7.0f});
      e.AddComponent<Rigidbody2D>();
      e.AddComponent<BoxCollider2D>().size = {0.8f, 0.6f};
      boxes.push_back(&e);
    }
    for (int i = 0; i < 240; ++i) w.Frame(1 / 60.0f);
    std::vector<float> out;
    for (Entity* e : boxes) {
      out.push_back(e->transform().localPosition().x);
      out.push_back(e->transform().localPosition().y);
      out.push_back(e->transform().localEulerAngles().z);
    }
    return out;
  };
  // The floats are compared exactly, so even a rounding difference between the two runs fails the
  // test.
  EXPECT_EQ(run(), run());
}

}  // namespace
