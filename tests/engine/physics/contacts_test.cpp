/*
 * Checks which contacts are reported and to whom, and how layers, masks and ignored pairs decide
 * which colliders meet. ContactLog components, added before the first step, record events as
 * strings; comparing whole lists catches a missing, repeated or misordered event. Query tests ask
 * Physics2D directly without stepping. Matrix tests parse JSON and check the resulting pairs and
 * the logged complaints.
 */
#include <gtest/gtest.h>

#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/physics/PhysicsFixture.h"

using namespace engine;

namespace {

using Events = std::vector<std::string>;

TEST_F(PhysicsTest, CollisionBeginsOnceOnLandingAndEndsOnLeaving) {
  Entity& ground = Ground();
  Entity& crate = Box("Crate", {0, 2}, {1, 1});
  auto& groundLog = ground.AddComponent<ContactLog>();
  auto& crateLog = crate.AddComponent<ContactLog>();
  StepSeconds(2.0);
  EXPECT_EQ(crateLog.events, Events{"collision+:Ground"});
  EXPECT_EQ(groundLog.events, Events{"collision+:Crate"});
  // Normal from the other collider towards this one; the crate was falling onto the ground.
  EXPECT_NEAR(crateLog.lastCollision.normal.y, 1, 1e-4f);
  EXPECT_NEAR(groundLog.lastCollision.normal.y, -1, 1e-4f);
  // A drop of 1.5 units ends at about sqrt(2 * 9.81 * 1.5) = 5.4 units a second, well past the 4
  // asked for here.
  EXPECT_LT(crateLog.lastCollision.relativeVelocity.y, -4);
  EXPECT_NEAR(crateLog.lastCollision.point.y, 0, 0.05f);

  Body(crate).SetVelocity({0, 8});
  // Thrown up at 8, the crate is still about 2.8 units above the ground after half a second, so no
  // second landing can be in the list.
  StepSeconds(0.5);
  EXPECT_EQ(crateLog.events, (Events{"collision+:Ground", "collision-:Ground"}));
  EXPECT_EQ(groundLog.events, (Events{"collision+:Crate", "collision-:Crate"}));
  // Box2D forbids creating or destroying bodies while its world is locked, so events have to
  // arrive after the step for handlers to be free to do so.
  EXPECT_FALSE(crateLog.heardInsideStep || groundLog.heardInsideStep);
}

TEST_F(PhysicsTest, FallingThroughATriggerBeginsAndEndsOnBothEntities) {
  Entity& zone = Box("Zone", {0, 5}, {4, 1}, std::nullopt);
  zone.GetComponent<BoxCollider2D>()->isTrigger = true;
  Entity& crate = Box("Crate", {0, 7}, {0.5f, 0.5f});
  auto& zoneLog = zone.AddComponent<ContactLog>();
  auto& crateLog = crate.AddComponent<ContactLog>();
  // The crate enters when its centre is at 5.75, after about 0.5 s, and leaves at 4.25, after
  // about 0.75 s. At 0.7 s it is therefore still inside, and at 1.2 s it is out.
  StepSeconds(0.7);
  EXPECT_EQ(zoneLog.events, Events{"trigger+:Crate"});
  EXPECT_EQ(crateLog.events, Events{"trigger+:Zone"});
  EXPECT_TRUE(Body(crate).IsTouching(*zone.GetComponent<Collider2D>()));
  StepSeconds(0.5);
  EXPECT_EQ(zoneLog.events, (Events{"trigger+:Crate", "trigger-:Crate"}));
  EXPECT_EQ(crateLog.events, (Events{"trigger+:Zone", "trigger-:Zone"}));
  EXPECT_LT(Pos(crate).y, 4);  // a trigger stops nothing
  EXPECT_FALSE(zoneLog.heardInsideStep || crateLog.heardInsideStep);
}

TEST_F(PhysicsTest, ColliderOnAChildReportsToItsEntityAndTheBodysOnce) {
  Ground();
  Entity& guy = world.CreateEntity("Guy");
  guy.transform().SetLocalPosition({0, 2, 0});
  guy.AddComponent<Rigidbody2D>();
  Entity& feet = world.CreateEntity("Feet", &guy);
  feet.transform().SetLocalPosition({0, -0.25f, 0});
  // Two shapes touching the ground still make one contact between the colliders.
  auto& poly = feet.AddComponent<PolygonCollider2D>();
  // The point {0, 0} notches the top edge and makes the outline concave. Box2D polygons are
  // convex, so it takes more than one shape.
  poly.points = {{-0.5f, -0.25f}, {0.5f, -0.25f}, {0.5f, 0.25f}, {0, 0}, {-0.5f, 0.25f}};
  auto& guyLog = guy.AddComponent<ContactLog>();
  auto& feetLog = feet.AddComponent<ContactLog>();
  StepSeconds(1.5);
  EXPECT_EQ(poly.attachedRigidbody(), guy.GetComponent<Rigidbody2D>());
  EXPECT_EQ(guyLog.events, Events{"collision+:Ground"});
  EXPECT_EQ(feetLog.events, Events{"collision+:Ground"});
  EXPECT_NEAR(Pos(feet).y, 0.25f, 0.03f);
}

TEST_F(PhysicsTest, DestroyingAnEntityMidContactEndsItForTheOtherOnly) {
  Entity& ground = Ground();
  Entity& crate = Box("Crate", {0, 0.5f}, {1, 1});
  auto& groundLog = ground.AddComponent<ContactLog>();
  auto& crateLog = crate.AddComponent<ContactLog>();
  StepSeconds(0.5);
  ASSERT_EQ(groundLog.events, Events{"collision+:Crate"});
  // The log goes away with its entity by the end of the next step. The plain reference is good
  // only until then, and the Ref tells afterwards that it is gone.
  const Ref<ContactLog> crateLogRef(crateLog);
  world.Destroy(crate);
  EXPECT_EQ(crateLog.Count("collision-:Ground"), 0);
  Step();
  EXPECT_FALSE(crateLogRef);
  EXPECT_EQ(groundLog.events, (Events{"collision+:Crate", "collision-:Crate"}));
  StepSeconds(0.5);
  EXPECT_EQ(groundLog.events.size(), 2u);
}

TEST_F(PhysicsTest, DisablingAColliderEndsItsContactsAndEnablingBeginsThemAgain) {
  Entity& zone = Box("Zone", {0, 0}, {4, 4}, std::nullopt);
  zone.GetComponent<BoxCollider2D>()->isTrigger = true;
  Entity& crate = Box("Crate", {0, 0}, {1, 1});
  // Without gravity the crate stays inside the zone, so only the switching of its collider can
  // change the events.
  Body(crate).SetGravityScale(0);
  auto& zoneLog = zone.AddComponent<ContactLog>();
  Step();
  auto* collider = crate.GetComponent<BoxCollider2D>();
  collider->SetEnabled(false);
  // The end is heard at once, with no step between; the new begin is looked for only after a step.
  EXPECT_EQ(zoneLog.events, (Events{"trigger+:Crate", "trigger-:Crate"}));
  collider->SetEnabled(true);
  Step();
  EXPECT_EQ(zoneLog.events, (Events{"trigger+:Crate", "trigger-:Crate", "trigger+:Crate"}));
}

TEST_F(PhysicsTest, ChangingBodyTypeReportsNoSpuriousEndAndBegin) {
  Ground();
  Entity& crate = Box("Crate", {0, 0.5f}, {1, 1});
  auto& crateLog = crate.AddComponent<ContactLog>();
  StepSeconds(0.5);
  Body(crate).SetBodyType(RigidbodyType2D::Kinematic);
  Step();
  Body(crate).SetBodyType(RigidbodyType2D::Dynamic);
  StepSeconds(0.5);
  // Kinematic against static makes no contact, so the one change that shows is real.
  EXPECT_EQ(crateLog.events,
            (Events{"collision+:Ground", "collision-:Ground", "collision+:Ground"}));
}

// ---- Layers ------------------------------------------------------------------------------------

struct MaskCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  LayerMask mask;
  bool found;
};

class MaskedQueries : public PhysicsTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(MaskedQueries, ColliderOutsideTheMaskIsNeverReported) {
  const int enemy = Layers::NameToLayer("Enemy");
  ASSERT_GE(enemy, 0);
  Entity& target = Box("Target", {5, 0}, {1, 1}, std::nullopt);
  target.SetLayer(enemy);
  const MaskCase& c = GetParam();
  const auto hit = Physics2D::Raycast({0, 0}, {1, 0}, 10, c.mask);
  EXPECT_EQ(hit.has_value(), c.found);
  EXPECT_EQ(Physics2D::OverlapCircle({5, 0}, 1, c.mask) != nullptr, c.found);
  EXPECT_EQ(Physics2D::OverlapBox({5, 0}, {3, 3}, 45, c.mask) != nullptr, c.found);
  EXPECT_EQ(Physics2D::OverlapPoint({5.2f, 0.2f}, c.mask) != nullptr, c.found);
  // The target spans x from 4.5 to 5.5, so the ray enters at 4.5, a fraction 4.5 / 10 = 0.45 of
  // its length, and the normal points back towards its start.
  if (hit) {
    EXPECT_EQ(hit->entity, &target);
    EXPECT_NEAR(hit->point.x, 4.5f, 1e-4f);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit->fraction, 0.45f, 1e-5f);
    EXPECT_NEAR(hit->normal.x, -1, 1e-5f);
  }
}

// Bit n of a mask stands for layer n, so the first row holds only while Enemy is layer 10.
INSTANTIATE_TEST_SUITE_P(
    Masks, MaskedQueries,
    ::testing::Values(MaskCase{"EnemyOnly", LayerMask{1 << 10}, true},
                      MaskCase{"Default", Physics2D::kDefaultRaycastLayers, true},
                      MaskCase{"GroundAndPlayer", LayerMask{(1 << 8) | (1 << 9)}, false},
                      MaskCase{"Nothing", LayerMask{0}, false}),
    [](const ::testing::TestParamInfo<MaskCase>& param) { return std::string(param.param.name); });

TEST_F(PhysicsTest, RaysPassSensorsAndOverlapsFindThemUnlessAsked) {
  Entity& zone = Box("Zone", {3, 0}, {1, 1}, std::nullopt);
  zone.GetComponent<BoxCollider2D>()->isTrigger = true;
  Entity& wall = Box("Wall", {6, 0}, {1, 1}, std::nullopt);
  // The direction is not of unit length and no distance is given; the ray must still skip the
  // trigger and reach the wall.
  const auto hit = Physics2D::Raycast({0, 0}, {2, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->entity, &wall);
  EXPECT_EQ(Physics2D::OverlapCircle({3, 0}, 0.2f), &zone);
  EXPECT_EQ(Physics2D::OverlapCircle({3, 0}, 0.2f, Physics2D::kAllLayers, false), nullptr);
  // The circle covers x from 3.3 to 5.7, which overlaps the zone ending at 3.5 and the wall
  // starting at 5.5. The order of the list is part of the check.
  EXPECT_EQ(Physics2D::OverlapCircleAll({4.5f, 0}, 1.2f), (std::vector<Entity*>{&zone, &wall}));
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 5));  // the wall is beyond reach
}

TEST_F(PhysicsTest, IgnoreRaycastLayerIsLeftOutByDefault) {
  Entity& e = Box("Decor", {2, 0}, {1, 1}, std::nullopt);
  e.SetLayer(Layers::NameToLayer("Ignore Raycast"));
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}));
  EXPECT_TRUE(Physics2D::Raycast({0, 0}, {1, 0}, 10, Physics2D::kAllLayers));
}

TEST(CollisionMatrixFile, AllowListsMeetBothWays) {
  const auto j = nlohmann::json::parse(R"({
    "layers": {"Default": 0, "Ground": 8, "Player": 9, "Splat": 15, "UI": 5},
    "collisions": {"Splat": ["Ground"], "Player": ["Ground", "Splat", "Default"], "UI": []}})");
  const CollisionMatrix m = CollisionMatrix::FromJson(j, "physics.json");
  struct Row {
    int a, b;
    bool collides;
  };
  // A pair collides if neither side's list leaves the other out; a layer without a list accepts
  // all. Player lists Splat, but Splat lists only Ground, so 9 and 15 stay apart. UI has an empty
  // list and does not even meet itself.
  for (const Row& r : {Row{15, 8, true}, Row{8, 15, true}, Row{15, 9, false}, Row{9, 15, false},
                       Row{9, 8, true}, Row{9, 0, true}, Row{0, 8, true}, Row{5, 0, false},
                       Row{5, 5, false}, Row{15, 15, false}, Row{8, 8, true}}) {
    SCOPED_TRACE(std::to_string(r.a) + " " + std::to_string(r.b));
    EXPECT_EQ(m.Collides(r.a, r.b), r.collides);
  }
}

TEST_F(PhysicsTest, BadNamesInTheMatrixAreReportedWithFileAndField) {
  const auto j = nlohmann::json::parse(R"({
    "layers": {"Default": 0, "Ground": 8, "Splat": 15},
    "collisions": {"Splat": ["Ground", "Grund", 3], "Nope": ["Ground"], "Ground": "Splat"}})");
  const CollisionMatrix m = CollisionMatrix::FromJson(j, "fixtures/physics.json");
  EXPECT_TRUE(Logged("fixtures/physics.json: field 'collisions.Splat' lists \"Grund\""));
  EXPECT_TRUE(Logged("fixtures/physics.json: field 'collisions.Splat' lists 3"));
  EXPECT_TRUE(Logged("fixtures/physics.json: field 'collisions.Nope' names no layer"));
  EXPECT_TRUE(Logged("fixtures/physics.json: field 'collisions.Ground' must be a list"));
  // What was sound still applies.
  EXPECT_TRUE(m.Collides(15, 8));
  EXPECT_FALSE(m.Collides(15, 0));
}

TEST_F(PhysicsTest, SettingsFileWithBrokenGravityIsReported) {
  const std::string saved = Assets::Root();
  Assets::SetRoot(std::string(RIFFRUN_TEST_DIR) + "/engine/physics/fixtures");
  physics.LoadSettings("broken_gravity.json");
  Assets::SetRoot(saved);
  EXPECT_TRUE(Logged("broken_gravity.json: field 'gravity' must be [x, y]"));
  EXPECT_FALSE(physics.collisionMatrix().Collides(15, 9));
  // The malformed field must leave gravity at its usual value, not at zero or half read.
  EXPECT_EQ(physics.gravity(), Vec2(0, -9.81f));
}

TEST_F(PhysicsTest, LayerMatrixDecidesWhatFallsThrough) {
  const int ground = Layers::NameToLayer("Ground"), splat = Layers::NameToLayer("Splat"),
            player = Layers::NameToLayer("Player");
  Ground().SetLayer(ground);
  Entity& blood = Box("Blood", {0, 1}, {0.5f, 0.5f});
  blood.SetLayer(splat);
  Entity& guy = Box("Guy", {0, 3}, {0.5f, 0.5f});
  guy.SetLayer(player);
  StepSeconds(2.0);
  EXPECT_NEAR(Pos(blood).y, 0.25f, 0.03f);
  // If the two met, the guy would rest on top of the blood at about 0.75 instead of 0.25.
  EXPECT_NEAR(Pos(guy).y, 0.25f, 0.03f);  // fell through the splat onto the ground

  // A layer changed at run time is filtered anew.
  guy.SetLayer(Layers::NameToLayer("UI"));
  StepSeconds(1.0);
  // One second of free fall is about 4.9 units, so passing -2 shows that the ground no longer
  // holds it.
  EXPECT_LT(Pos(guy).y, -2);
}

TEST_F(PhysicsTest, IgnoredPairPassesThroughAndCollidesAgainWhenRestored) {
  Entity& ground = Ground();
  Entity& ghost = Box("Ghost", {0, 2}, {1, 1});
  // This crate lands on the same ground, showing that only the named pair is ignored.
  Entity& crate = Box("Crate", {3, 2}, {1, 1});
  auto& ghostLog = ghost.AddComponent<ContactLog>();
  Physics2D::IgnoreCollision(*ghost.GetComponent<Collider2D>(), *ground.GetComponent<Collider2D>());
  StepSeconds(1.0);
  EXPECT_LT(Pos(ghost).y, -1);
  EXPECT_NEAR(Pos(crate).y, 0.5f, 0.03f);
  EXPECT_TRUE(ghostLog.events.empty());

  // Un-ignoring a pair that already overlaps lets the solver push them apart.
  ghost.transform().SetLocalPosition({0, 0.3f, 0});
  Physics2D::IgnoreCollision(*ghost.GetComponent<Collider2D>(), *ground.GetComponent<Collider2D>(),
                             false);
  StepSeconds(1.0);
  EXPECT_EQ(ghostLog.events, Events{"collision+:Ground"});
  EXPECT_GT(Pos(ghost).y, 0.4f);
}

}  // namespace

TEST_F(PhysicsTest, AKinematicBodyMovedByCodeStillMeetsABodyAsleepWhereItArrives) {
  Ground(0);
  Box("Sleeper", {5, 0.5f}, {1, 1});
  engine::Entity& shot = Box("Shot", {-5, 0.5f}, {0.5f, 0.5f}, engine::RigidbodyType2D::Kinematic);
  shot.GetComponent<engine::BoxCollider2D>()->isTrigger = true;
  auto& contacts = shot.AddComponent<ContactLog>();
  StepSeconds(2);  // long enough for both to fall asleep
  // The shot touches the sleeper at x = 4.25, which is 9.25 units or about 93 steps from its
  // start, so 120 steps leave room to spare. The loop ends on the first event, before the shot is
  // carried through.
  for (int i = 0; i < 120 && contacts.Count("trigger+:Sleeper") == 0; ++i) {
    shot.transform().Translate({0.1f, 0, 0});
    Step();
  }
  EXPECT_EQ(contacts.Count("trigger+:Sleeper"), 1);
}
