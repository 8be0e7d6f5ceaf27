/*
 * Checks that collider shapes match what the entity, its transform and its body say. The tests set
 * fields or transforms, step where the change needs it, and then look from outside, through
 * bounds, overlap queries at chosen points, or where a falling body comes to rest. They cover
 * scaling, mirroring and turning, concave and open outlines, fields that give no shape, and bodies
 * that are added, disabled or taken out of the simulation. The last two are about mass and body
 * type, which have to hold for an impulse given straight after they are set.
 */
#include <gtest/gtest.h>

#include "engine/physics/PhysicsFixture.h"

using namespace engine;

namespace {

// Box2D keeps a skin of 0.01 around polygons; bounds include it.
constexpr float kSkin = 0.01f;

struct BoundsCase {
  const char* name;
  Vec3 euler;
  Vec3 scale;
  // In the entity's own space, so scale, facing and turn all act on it.
  Vec2 offset;
  Vec2 center;  // expected, for an entity at (10, 0) with a 1 x 2 box
  Vec2 size;
};

class ColliderBounds : public PhysicsTest, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(ColliderBounds, FollowTheEntitysScaleFacingAndOffset) {
  const BoundsCase& c = GetParam();
  // A collider alone and one on a body must give the same bounds for the same pose.
  for (bool withBody : {false, true}) {
    SCOPED_TRACE(withBody);
    Entity& e = world.CreateEntity(withBody ? "Body" : "Static");
    e.transform().SetLocalPosition({10, 0, 0});
    e.transform().SetLocalEulerAngles(c.euler);
    e.transform().SetLocalScale(c.scale);
    if (withBody) e.AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Kinematic);
    auto& box = e.AddComponent<BoxCollider2D>();
    box.size = {1, 2};
    box.offset = c.offset;
    // No step comes before this, so bounds() has to take in the size and offset set just above.
    const Bounds2D b = box.bounds();
    EXPECT_NEAR(b.center().x, c.center.x, 1e-4f);
    EXPECT_NEAR(b.center().y, c.center.y, 1e-4f);
    // One skin on each side: a width of 1 is reported as 1.02.
    EXPECT_NEAR(b.size().x, c.size.x + 2 * kSkin, 1e-4f);
    EXPECT_NEAR(b.size().y, c.size.y + 2 * kSkin, 1e-4f);
    world.Destroy(e);
    Step();
  }
}

// Scaled: offset (0.5, 1) times scale (2, 0.5) is (1, 0.5), which moves the centre from (10, 0) to
// (11, 0.5), and size (1, 2) becomes (2, 1). TurnedFacingLeft: the quarter turn takes offset (1,
// 0) to (0, 1), and mirroring leaves its x of 0 alone, so the centre matches that of Turned.
INSTANTIATE_TEST_SUITE_P(
    Poses, ColliderBounds,
    ::testing::Values(
        BoundsCase{"Plain", {0, 0, 0}, {1, 1, 1}, {0.5f, 0}, {10.5f, 0}, {1, 2}},
        BoundsCase{"FacingLeft", {0, 180, 0}, {1, 1, 1}, {0.5f, 0}, {9.5f, 0}, {1, 2}},
        BoundsCase{"Scaled", {0, 0, 0}, {2, 0.5f, 1}, {0.5f, 1}, {11, 0.5f}, {2, 1}},
        BoundsCase{"Turned", {0, 0, 90}, {1, 1, 1}, {1, 0}, {10, 1}, {2, 1}},
        BoundsCase{"TurnedFacingLeft", {0, 180, 90}, {1, 1, 1}, {1, 0}, {10, 1}, {2, 1}}),
    [](const ::testing::TestParamInfo<BoundsCase>& param) {
      return std::string(param.param.name);
    });

TEST_F(PhysicsTest, TurningAroundMirrorsAnOffsetColliderAtTheNextStep) {
  physics.SetGravity({0, 0});
  Entity& guy = Box("Guy", {0, 0}, {0.5f, 0.5f});
  auto& guitar = *guy.GetComponent<BoxCollider2D>();
  // The collider now covers x from 0.75 to 1.25, clear of the entity's own position, so its side
  // can be told from a single point.
  guitar.offset = {1, 0};
  EXPECT_EQ(Physics2D::OverlapPoint({1, 0}), &guy);
  guy.transform().SetLocalEulerAngles({0, 180, 0});
  Step();
  EXPECT_EQ(Physics2D::OverlapPoint({1, 0}), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint({-1, 0}), &guy);
  EXPECT_FLOAT_EQ(guy.transform().localEulerAngles().y, 180);  // facing is left exact
}

TEST_F(PhysicsTest, ABodyTurnedByMoveRotationTurnsItsShapesWithIt) {
  // The shapes are checked against the entity before the move places the body: checked after
  // it, the turn looked like a change of shape and the bar was rebuilt turned back.
  physics.SetGravity({0, 0});
  Entity& bar = Box("Bar", {0, 0}, {4, 0.2f});
  // Builds the shapes in the unturned pose first, so the later step has something to compare with.
  Step();
  Body(bar).MoveRotation(90);
  Step();
  EXPECT_NEAR(bar.transform().localEulerAngles().z, 90, 0.01f);
  // The bar reaches 2 from its centre, along x before the turn and along y after it, so the two
  // points swap between inside and outside.
  EXPECT_EQ(Physics2D::OverlapPoint({0, 1.5f}), &bar);
  EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 0}), nullptr);
}

TEST_F(PhysicsTest, CircleRadiusFollowsTheLargerScale) {
  Entity& e = world.CreateEntity("Ball");
  e.transform().SetLocalScale({3, 1, 1});
  auto& circle = e.AddComponent<CircleCollider2D>();
  circle.radius = 0.5f;
  // The larger scale wins: radius 0.5 times 3 gives a diameter of 3 both ways, as a circle cannot
  // be stretched. Circles have no skin, so nothing is added.
  EXPECT_NEAR(circle.bounds().size().x, 3, 1e-4f);
  EXPECT_NEAR(circle.bounds().size().y, 3, 1e-4f);
}

TEST_F(PhysicsTest, ConcavePolygonIsSolidOnlyWhereItIsDrawn) {
  Entity& e = world.CreateEntity("Ell");
  auto& poly = e.AddComponent<PolygonCollider2D>();
  // An L: the notch at the top right is empty. Drawn clockwise on purpose.
  poly.points = {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}};
  EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 1.5f}), &e);
  EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 0.5f}), &e);
  // This point is within the 2 x 2 bounding box, so a query that looked at bounds alone would
  // report it.
  EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 1.5f}), nullptr);
  EXPECT_TRUE(poly.OverlapPoint({0.5f, 0.5f}));
}

TEST_F(PhysicsTest, EdgeColliderHoldsABodyFromEitherSide) {
  Entity& line = world.CreateEntity("Line");
  line.AddComponent<EdgeCollider2D>().points = {{-5, 0}, {0, -0.5f}, {5, 0}};
  Entity& above = Box("Above", {0, 2}, {0.5f, 0.5f});
  Entity& below = Box("Below", {3, -2}, {0.5f, 0.5f});
  // Makes this box fall upwards, onto the line from below.
  Body(below).SetGravityScale(-1);
  StepSeconds(2.0);
  EXPECT_GT(Pos(above).y, -0.5f);
  // At x = 3 the line is at -0.5 + 0.5 * 3 / 5 = -0.2, so the centre must stay under that.
  EXPECT_LT(Pos(below).y, -0.2f);
  EXPECT_EQ(Physics2D::OverlapPoint({-2, -0.2f}), nullptr);  // a line has no inside
}

TEST_F(PhysicsTest, BadShapeFieldsAreReportedAndBuildNothing) {
  struct Case {
    const char* entity;
    const char* message;
  };
  Entity& flat = world.CreateEntity("Flat");
  flat.AddComponent<BoxCollider2D>().size = {1, 0};
  Entity& dot = world.CreateEntity("Dot");
  dot.AddComponent<CircleCollider2D>().radius = 0;
  Entity& line = world.CreateEntity("Line");
  // Three points on one straight line enclose no area.
  line.AddComponent<PolygonCollider2D>().points = {{0, 0}, {1, 1}, {2, 2}};
  Entity& point = world.CreateEntity("Point");
  point.AddComponent<EdgeCollider2D>().points = {{1, 1}};
  Step(5);
  EXPECT_EQ(log.size(), 4u);  // once each, not once a step
  for (const Case& c :
       {Case{"Flat", "BoxCollider2D on 'Flat': field 'size' must be positive"},
        Case{"Dot", "CircleCollider2D on 'Dot': field 'radius' must be positive"},
        Case{"Line", "PolygonCollider2D on 'Line': field 'points' must outline an area"},
        Case{"Point", "EdgeCollider2D on 'Point': field 'points' needs at least 2"}}) {
    SCOPED_TRACE(c.entity);
    EXPECT_TRUE(Logged(c.message));
  }
  // All four entities sit at the origin, so any shape built for them would be found here.
  EXPECT_TRUE(Physics2D::OverlapCircleAll({0, 0}, 5).empty());
}

TEST_F(PhysicsTest, CollidersMoveToABodyAddedLaterAndBackWhenItGoes) {
  Ground();
  Entity& crate = world.CreateEntity("Crate");
  crate.transform().SetLocalPosition({0, 3, 0});
  auto& box = crate.AddComponent<BoxCollider2D>();
  Step();
  // Without a body the collider is static, and the crate hangs at height 3 until one is added.
  EXPECT_EQ(box.attachedRigidbody(), nullptr);
  auto& rb = crate.AddComponent<Rigidbody2D>();
  StepSeconds(2.0);
  EXPECT_EQ(box.attachedRigidbody(), &rb);
  EXPECT_NEAR(Pos(crate).y, 0.5f, 0.03f);

  // Disabling the body is enough to hand the collider back; the component itself stays.
  rb.SetEnabled(false);
  crate.transform().SetLocalPosition({0, 3, 0});
  StepSeconds(1.0);
  EXPECT_EQ(box.attachedRigidbody(), nullptr);
  EXPECT_FLOAT_EQ(Pos(crate).y, 3);  // a static collider again: it stays put
  EXPECT_EQ(Physics2D::OverlapPoint({0, 3}), &crate);
}

TEST_F(PhysicsTest, UnsimulatedBodyStaysPutAndTouchesNothing) {
  Entity& crate = Box("Crate", {0, 3}, {1, 1});
  Body(crate).SetSimulated(false);
  StepSeconds(1.0);
  EXPECT_FLOAT_EQ(Pos(crate).y, 3);
  // An unsimulated body is also left out of queries, even though it has not moved.
  EXPECT_EQ(Physics2D::OverlapPoint({0, 3}), nullptr);
  Body(crate).SetSimulated(true);
  StepSeconds(0.5);
  EXPECT_LT(Pos(crate).y, 3);
}

TEST_F(PhysicsTest, MassFieldSetsTheTotalWhateverTheSize) {
  physics.SetGravity({0, 0});
  Entity& big = Box("Big", {0, 0}, {4, 4});
  Entity& small = Box("Small", {10, 0}, {0.5f, 0.5f});
  // The areas are 16 and 0.25, yet both bodies have mass 1, so an impulse of 3 gives each a speed
  // of 3.
  for (Entity* e : {&big, &small}) Body(*e).AddForce({3, 0}, ForceMode2D::Impulse);
  EXPECT_NEAR(Body(big).velocity().x, 3, 1e-4f);
  EXPECT_NEAR(Body(small).velocity().x, 3, 1e-4f);
  Body(big).SetMass(3);
  // The impulse adds to the speed already there: 3 + 3 / 3 = 4.
  Body(big).AddForce({3, 0}, ForceMode2D::Impulse);
  EXPECT_NEAR(Body(big).velocity().x, 4, 1e-4f);
}

TEST_F(PhysicsTest, BodyTypeSetBeforeAnImpulseHoldsForIt) {
  Entity& guy = Box("Guy", {0, 0}, {0.5f, 1}, RigidbodyType2D::Kinematic);
  Step();
  // A kinematic body ignores impulses, so the change of type must act before the next line and
  // cannot wait for a step.
  Body(guy).SetBodyType(RigidbodyType2D::Dynamic);
  Body(guy).AddForce({0, 5}, ForceMode2D::Impulse);
  EXPECT_NEAR(Body(guy).velocity().y, 5, 1e-4f);
}

}  // namespace
