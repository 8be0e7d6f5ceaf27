// The dead body: the limit on remains, the scattered parts, the blood burst, landing, and the
// level-change rules.
#include <memory>
#include <string>
#include <vector>

#include "CombatFixture.h"
#include "engine/core/Random.h"
#include "level/SplatParticles.h"
#include "player/PlayerDeadBody.h"

using namespace engine;

namespace {

class Remains : public CombatTest {
 protected:
  // Asks the world each time, because bodies may have been destroyed since the last call.
  std::vector<PlayerDeadBody*> Bodies() const { return world.FindObjectsOfType<PlayerDeadBody>(); }

  /// A dead body with free-floating parts of mass 1 and no gravity, created under `parent`.
  PlayerDeadBody& Bare(int parts, Entity* parent = nullptr) {
    Entity& e = world.CreateEntity("Bare", parent);
    // The body does its work on creation. Keeping the entity off until the parts are listed means
    // that SetActive(true) finds them all.
    e.SetActive(false);
    auto& body = e.AddComponent<PlayerDeadBody>();
    for (int i = 0; i < parts; ++i) {
      Entity& part = world.CreateEntity("Part" + std::to_string(i));
      // Three units apart and high up, so the parts do not touch and their velocities stay as they
      // were given.
      part.transform().SetPosition({static_cast<float>(3 * i), 20, 0});
      part.AddComponent<Rigidbody2D>().SetGravityScale(0);
      body.bodyParts.emplace_back(part);
    }
    e.SetActive(true);
    return body;
  }
};

TEST_F(Remains, TheThirtyFirstBodyClearsAllTheEarlierOnes) {
  std::vector<Ref<Entity>> earlier;
  for (int i = 1; i <= PlayerDeadBody::kMaxBodies; ++i) {
    PlayerDeadBody& body = Bare(0);
    // The count includes the new body itself, so the first one reads 1.
    EXPECT_EQ(body.bodyCount, i);
    earlier.emplace_back(body.entity());
  }
  Step();
  ASSERT_EQ(Bodies().size(), 30u) << "thirty may stay";

  // Going over the limit does not just drop the oldest: the new body clears all thirty before it
  // and stays as the only one.
  PlayerDeadBody& newest = Bare(0);
  EXPECT_EQ(newest.bodyCount, 31);
  Step();
  for (const Ref<Entity>& e : earlier) EXPECT_FALSE(e.get());
  ASSERT_EQ(Bodies().size(), 1u);
  EXPECT_EQ(Bodies()[0], &newest);
}

TEST_F(Remains, EveryPartGetsItsOwnRandomKickUpAndSideways) {
  Random::Seed(5);
  PlayerDeadBody& body = Bare(6);
  Step();
  // The same draws, in list order: sideways r in [-1, 1.5], then a in [8, 15).
  Random::Seed(5);
  // Seeding again replays the sequence, which matches only if the body makes exactly these two
  // draws for each part, in this order. A draw of r = -0.5 and a = 10 gives the velocity (-5, 10).
  for (const Ref<Entity>& part : body.bodyParts) {
    const float r = Random::Range(-1.0f, 1.5f);
    // Whole-number arguments leave the upper bound out, so the kick is 8 to 14; 15 does not occur.
    const int a = Random::Range(8, 15);
    const Vec2 v = part->GetComponent<Rigidbody2D>()->velocity();
    EXPECT_FLOAT_EQ(v.x, r * static_cast<float>(a));
    EXPECT_FLOAT_EQ(v.y, static_cast<float>(a));
  }
}

TEST_F(Remains, ItLeavesTheGuyKeepsItsPlaceAndOutlivesScenes) {
  Entity& guy = world.CreateEntity("Guy");
  guy.transform().SetPosition({5, 2, 0});
  guy.transform().SetLocalEulerAngles({0, 180, 0});
  Entity& e = world.CreateEntity("DeadBody", &guy);
  e.transform().SetLocalPosition({0, 0.6f, 0});
  e.SetActive(false);
  e.AddComponent<PlayerDeadBody>();
  e.SetActive(true);
  EXPECT_EQ(e.parent(), nullptr);
  EXPECT_TRUE(e.persistent());
  EXPECT_NEAR(e.transform().position().x, 5, 1e-5f);
  // His height of 2 plus the local 0.6. Leaving the parent must keep the world position, not reuse
  // the local one as if it were the world's.
  EXPECT_NEAR(e.transform().position().y, 2.6f, 1e-5f);
  EXPECT_EQ(e.GetComponent<PlayerDeadBody>()->bodyScene, SceneId::MainScreen);
}

TEST_F(Remains, TheBloodBurstTiltsUpAndGivesItsSplatsToTheBody) {
  Entity& body = Spawn("Player/DeadBody", {2, 3});
  SplatParticles* burst = world.FindObjectOfType<SplatParticles>();
  ASSERT_NE(burst, nullptr);
  EXPECT_EQ(burst->splatHolder.get(), &body);
  EXPECT_EQ(Pos(burst->entity()), Vec2(2, 3));
  EXPECT_EQ(burst->transform().localEulerAngles(), Vec3(-90, 0, 0));
}

TEST_F(Remains, ItStopsAtItsFirstTouchOfGroundWhileThePartsFlyOn) {
  Entity& floor = Solid("Floor", "Ground", "Ground", {-20, -1}, {20, 0});
  // The spikes share the floor's layer and differ in the tag, so it is the tag that decides what
  // counts as landing.
  Solid("Spikes", "Spikes", "Ground", {-20, 1}, {20, 1.2f});  // not ground: it falls through
  Entity& e = Spawn("Player/DeadBody", {0, 2});
  auto& body = *e.GetComponent<PlayerDeadBody>();
  ASSERT_GT(StepUntil([&] { return body.onGround; }, 120), 0);
  const float y = Pos(e).y;
  EXPECT_LT(y, 1);
  // The removal of the rigidbody shows after a frame, not at the moment `onGround` turns true.
  Step();
  EXPECT_EQ(e.GetComponent<Rigidbody2D>(), nullptr);
  for (const Ref<Entity>& part : body.bodyParts) EXPECT_NE(part->GetComponent<Rigidbody2D>(), nullptr);
  StepSeconds(1);
  EXPECT_EQ(Pos(e).y, y) << "it stays where it landed";

  body.OnTriggerBegin(floor);  // a second touch changes nothing
  Step();
  EXPECT_TRUE(body.onGround);
  EXPECT_EQ(Pos(e).y, y);
}

TEST_F(Remains, WithoutPartsTheBloodStillFlowsAndTheLevelRulesStillHold) {
  Entity& e = world.CreateEntity("DeadBody");
  e.SetActive(false);
  auto& body = e.AddComponent<PlayerDeadBody>();
  body.damagePrefab.Assign("FX/BloodBurst", world);
  e.SetActive(true);
  EXPECT_NE(world.FindObjectOfType<SplatParticles>(), nullptr);
  const Ref<Entity> remains(e);

  // The level change comes in two calls. The first marks the component as removed while the object
  // still answers; the second compares `bodyScene` with the current scene and destroys the remains
  // when they differ.
  body.OnStartLoadNewLevel();
  EXPECT_TRUE(body.componentRemoved);
  body.OnLoadNewLevel();  // the same scene: it stays
  Step();
  EXPECT_TRUE(remains.get());
  body.bodyScene = SceneId::Level4;  // as if it had died there
  body.OnLoadNewLevel();
  Step();
  EXPECT_FALSE(remains.get());
}

}  // namespace
