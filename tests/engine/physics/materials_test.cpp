/*
 * Assigns physics materials from JSON files to colliders and checks how they are shared, how they
 * act on sliding and bouncing bodies and what happens when a file cannot be used. Colliders naming
 * the same file share one material object, but a built shape keeps the friction it was built with
 * until its collider is enabled again. The fixture redirects the assets root, a setting of the
 * whole process, for as long as a test lives. The last test goes the whole way from a scene file
 * to moving bodies and joints.
 */
#include <gtest/gtest.h>

#include "engine/core/Assets.h"
#include "engine/physics/PhysicsFixture.h"

using namespace engine;

namespace {

/// Points the assets folder at this suite's fixtures for the test's lifetime.
class FixtureAssets : public PhysicsTest {
 protected:
  // The old root is saved in the initializer list because the body overwrites it.
  FixtureAssets() : saved_(Assets::Root()) {
    Assets::SetRoot(std::string(RIFFRUN_TEST_DIR) + "/engine/physics/fixtures");
  }
  // Without this, tests run later in the same process would look for their files in this folder.
  ~FixtureAssets() override { Assets::SetRoot(saved_); }

  Collider2D& WithMaterial(Entity& e, const std::string& path) {
    auto& c = *e.GetComponent<Collider2D>();
    const auto error = c.sharedMaterial.Assign(path, world);
    // Assign returns an error text or nothing. The text is dereferenced only when the check fails,
    // which is just when there is one.
    EXPECT_FALSE(error) << *error;
    return c;
  }

 private:
  std::string saved_;
};

TEST_F(FixtureAssets, CollidersNamingOneFileShareOneMaterial) {
  Entity& a = Box("A", {0, 0}, {1, 1}, std::nullopt);
  Entity& b = Box("B", {3, 0}, {1, 1}, std::nullopt);
  // Compares addresses: two separate loads would have equal values but different pointers.
  EXPECT_EQ(WithMaterial(a, "physics/Rough.json").sharedMaterial.get(),
            WithMaterial(b, "physics/Rough.json").sharedMaterial.get());
  EXPECT_FLOAT_EQ(a.GetComponent<Collider2D>()->sharedMaterial->friction, 1.0f);
}

TEST_F(FixtureAssets, FrictionChangeActsWhenTheColliderIsEnabledAgain) {
  Ground();
  Entity& sled = Box("Sled", {0, 0.5f}, {1, 1});
  Entity& other = Box("Other", {-10, 0.5f}, {1, 1});
  Collider2D& sledCollider = WithMaterial(sled, "physics/Rough.json");
  WithMaterial(other, "physics/Rough.json");
  // Both boxes use this object, so the change below reaches the material of each.
  PhysicsMaterial2D& rough = *sledCollider.sharedMaterial.get();
  StepSeconds(0.5);

  // Pushes a box to speed 4 and returns what is left after a second: about 0 with friction, still
  // 4 without.
  auto slide = [&](Entity& e) {
    Body(e).SetVelocity({4, 0});
    StepSeconds(1.0);
    return Body(e).velocity().x;
  };
  rough.friction = 0;
  EXPECT_NEAR(slide(sled), 0, 1e-3f);  // the built shape keeps the old friction

  // Switching the collider off and on builds its shape anew, which reads the friction of 0.
  sledCollider.SetEnabled(false);
  sledCollider.SetEnabled(true);
  EXPECT_NEAR(slide(sled), 4, 1e-3f);
  EXPECT_NEAR(slide(other), 0, 1e-3f);  // not rebuilt: still rough
}

TEST_F(FixtureAssets, BouncinessComesFromTheMaterial) {
  Ground();
  Entity& ball = Box("Ball", {0, 3}, {0.5f, 0.5f});
  WithMaterial(ball, "physics/Bouncy.json");
  float highestAfterBounce = 0;
  bool bounced = false;
  for (int i = 0; i < 120; ++i) {
    Step();
    bounced = bounced || Body(ball).velocity().y > 1;
    // Heights count only after the first upward speed above 1; otherwise the starting height of 3
    // would pass the check by itself.
    if (bounced) highestAfterBounce = std::max(highestAfterBounce, Pos(ball).y);
  }
  EXPECT_TRUE(bounced);
  EXPECT_GT(highestAfterBounce, 1.5f);
}

TEST_F(FixtureAssets, BrokenOrMissingMaterialIsReportedAndTheDefaultUsed) {
  struct Case {
    const char* path;
    const char* message;
  };
  for (const Case& c :
       {Case{"physics/Broken.json", "Broken.json: field 'friction' must be a number >= 0"},
        Case{"physics/Missing.json", "Missing.json: file not found"}}) {
    SCOPED_TRACE(c.path);
    Asset<PhysicsMaterial2D> material;
    const auto error = material.Assign(c.path, world);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find(c.message), std::string::npos) << *error;
    EXPECT_FALSE(material);
  }
  Ground();
  Entity& crate = Box("Crate", {0, 0.5f}, {1, 1});
  // A returned error counts as true, so this expects the assignment to fail. The crate must still
  // get a working shape and rest with its centre at 0.5.
  EXPECT_TRUE(crate.GetComponent<Collider2D>()->sharedMaterial.Assign("physics/Broken.json", world));
  StepSeconds(0.5);
  EXPECT_NEAR(Pos(crate).y, 0.5f, 0.03f);
}

TEST_F(FixtureAssets, SceneFileBuildsBodiesCollidersAndJoints) {
  ASSERT_TRUE(world.LoadScene("Crates"));
  EXPECT_FALSE(Logged("Crates.json")) << (log.empty() ? "" : log.front());
  Entity* crate = world.FindByPath("Crate");
  Entity* lift = world.FindByPath("Lift");
  Entity* pendulum = world.FindByPath("Pendulum");
  ASSERT_TRUE(crate && lift && pendulum);
  EXPECT_EQ(Body(*lift).bodyType(), RigidbodyType2D::Kinematic);
  EXPECT_FLOAT_EQ(crate->GetComponent<Collider2D>()->sharedMaterial->friction, 1.0f);
  EXPECT_FLOAT_EQ(Body(*crate).mass(), 3.0f);
  EXPECT_EQ(world.FindByPath("Floor")->layer(), Layers::NameToLayer("Ground"));
  // Gives the pendulum a hard push, so the range below tests the hinge limits and not a pendulum
  // at rest.
  Body(*pendulum).SetAngularVelocity(200);
  StepSeconds(3.0);
  EXPECT_NEAR(Pos(*crate).y, 0.5f, 0.05f);
  EXPECT_EQ(Physics2D::OverlapPoint({5, 1.2f}), lift);
  const float angle = pendulum->GetComponent<HingeJoint2D>()->jointAngle();
  EXPECT_GE(angle, -10.5f);
  EXPECT_LE(angle, 10.5f);
}

}  // namespace
