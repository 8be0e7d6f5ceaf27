/*
 * Checks that a body or collider goes along when something other than its own physics moves it: a
 * kinematic parent with a velocity, a parent translated by code, or its own transform. World and
 * local positions are compared so that motion which is lost or applied twice shows up.
 */
#include <gtest/gtest.h>

#include "engine/core/Assets.h"
#include "engine/physics/PhysicsFixture.h"

using namespace engine;

namespace {

class Carry : public PhysicsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(Carry, KinematicPlatformCarriesAParentedBodyOnce) {
  const std::string saved = Assets::Root();
  Assets::SetRoot(std::string(RIFFRUN_TEST_DIR) + "/engine/physics/fixtures");
  Entity& platform = Box("Platform", {0, 0}, {4, 0.5f}, RigidbodyType2D::Kinematic);
  Entity& crate = world.CreateEntity("Crate", &platform);
  // Half the platform's height, 0.25, plus half the crate's, 0.25, puts the crate exactly on top.
  crate.transform().SetLocalPosition({0, 0.5f, 0});
  crate.AddComponent<Rigidbody2D>();
  auto& collider = crate.AddComponent<BoxCollider2D>();
  collider.size = {0.5f, 0.5f};
  EXPECT_FALSE(collider.sharedMaterial.Assign(GetParam(), world));
  // The asset root is not part of the fixture's world, so a changed root would outlive this test.
  Assets::SetRoot(saved);
  StepSeconds(0.5);  // settle

  Body(platform).SetVelocity({2, 0});
  StepSeconds(1.0);
  EXPECT_NEAR(Pos(platform).x, 2, 1e-3f);
  // Frictionless or not, the crate moves with the platform, not twice as far.
  EXPECT_NEAR(Pos(crate).x, 2, 0.02f);
  EXPECT_NEAR(crate.transform().localPosition().x, 0, 0.02f);
  EXPECT_NEAR(Pos(crate).y, 0.5f, 0.03f);
  EXPECT_NEAR(Body(crate).velocity().x, 0, 0.02f);  // relative to the platform
}

INSTANTIATE_TEST_SUITE_P(Materials, Carry,
                         ::testing::Values("", "physics/Slick.json", "physics/Rough.json"));

TEST_F(PhysicsTest, ParentMovedByCodeCarriesItsChildBody) {
  physics.SetGravity({0, 0});
  Entity& holder = world.CreateEntity("Holder");
  Entity& ball = world.CreateEntity("Ball", &holder);
  ball.transform().SetLocalPosition({1, 0, 0});
  ball.AddComponent<Rigidbody2D>();
  ball.AddComponent<CircleCollider2D>();
  Step();
  for (int i = 0; i < 10; ++i) {
    holder.transform().Translate({0.5f, 0, 0});
    Step();
  }
  // Ten moves of 0.5 plus the local offset of 1 give 6, while the offset itself stays 1.
  EXPECT_NEAR(Pos(ball).x, 6, 1e-4f);
  EXPECT_NEAR(Body(ball).position().x, 6, 1e-4f);
  EXPECT_NEAR(ball.transform().localPosition().x, 1, 1e-4f);
}

TEST_F(PhysicsTest, StaticColliderMovedByCodeMovesItsShape) {
  Entity& door = Box("Door", {0, 0}, {1, 2}, std::nullopt);
  door.transform().SetLocalPosition({4, 0, 0});
  Step();
  EXPECT_EQ(Physics2D::OverlapPoint({4, 0}), &door);
  // The old place must be empty, or the shape was copied rather than moved.
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
}

}  // namespace
