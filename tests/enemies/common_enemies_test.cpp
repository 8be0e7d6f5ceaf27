#include <cmath>
#include <string>
#include <vector>

#include "EnemyFixture.h"
#include "enemies/FollowPlayerFlyingState.h"
#include "enemies/MedusaController.h"
#include "enemies/SkeletonController.h"
#include "enemies/WalkRightLeftState.h"
#include "enemies/WeakPoint.h"
#include "enemies/ZombieController.h"
#include "engine/core/Assets.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "level/DamageFeedbackEffect.h"
#include "player/LayerChecker.h"

using namespace engine;

namespace {

// ---- Walking ------------------------------------------------------------------------------------

//   wall (x 4..5, up to y 2)
//   ======== floor (x -6..6, top y 0) ========      a rest for the Guy far away
class Walker : public EnemyTest {
 protected:
  Walker() {
    world.AddSystem<PhysicsSystem>(world);
    Solid({-6, -1}, {6, 0});
    Solid({4, 0}, {5, 2});
    Solid({-60, -1}, {-40, 0});
    SpawnGuy({-50, 0});
  }
  void Solid(Vec2 min, Vec2 max) {
    Entity& e = world.CreateEntity("Solid");
    e.SetTag("Ground");
    e.SetLayer(Layers::NameToLayer("Ground"));
    e.transform().SetLocalPosition({(min + max) * 0.5f, 0});
    e.AddComponent<BoxCollider2D>().size = max - min;
  }
  /// A bare walker whose one checker is a circle at its centre on the Ground layer.
  WalkRightLeftState& BareWalker(Vec2 at, float yDegrees, bool asBlock) {
    Entity& e = Place("Walker", at, yDegrees);
    auto& owner = e.AddComponent<ProbeEnemy>();
    auto& walk = e.AddComponent<WalkRightLeftState>();
    auto& checker = world.CreateEntity("Checker", &e).AddComponent<LayerChecker>();
    checker.layerCheckerType = LayerCheckerType::Circle;
    checker.distance = 0.2f;
    checker.targetLayerMask.value = 1 << Layers::NameToLayer("Ground");
    (asBlock ? walk.blockChecker : walk.fallChecker) = &checker;
    walk.moveSpeed = 0;
    owner.ExecuteState(&walk);
    owner.AwakeEnemy();
    return walk;
  }
  /// Rotation about y after each of `frames` frames.
  std::vector<float> Facings(const Entity& e, int frames) {
    std::vector<float> out;
    for (int i = 0; i < frames; ++i) {
      Step();
      out.push_back(FacingY(e));
    }
    return out;
  }
};

TEST_F(Walker, TheSkeletonTurnsAtTheWallAndAtTheEndOfItsFloorOnceEach) {
  Entity& skeleton = Spawn("Enemies/Skeleton", {0, 0});
  skeleton.GetComponent<Skeleton::SkeletonController>()->AwakeEnemy();
  std::vector<float> turnsAt;
  float facing = FacingY(skeleton);
  for (int i = 0; i < 60 * 12 && turnsAt.size() < 3; ++i) {
    Step();
    if (FacingY(skeleton) != facing) {
      facing = FacingY(skeleton);
      turnsAt.push_back(Pos(skeleton).x);
    }
  }
  ASSERT_EQ(turnsAt.size(), 3u);
  // Its wall sensor reaches 0.5 ahead; its floor sensor looks down 0.45 ahead.
  EXPECT_NEAR(turnsAt[0], 3.5f, 0.06f);
  EXPECT_NEAR(turnsAt[1], -5.55f, 0.06f);
  EXPECT_NEAR(turnsAt[2], 3.5f, 0.06f);
  EXPECT_EQ(Pos(skeleton).y, 0);
}

TEST_F(Walker, AWalkerAlwaysBlockedTurnsEveryFrameAndNeverTwiceInOne) {
  const WalkRightLeftState& walk = BareWalker({0, -0.5f}, 0, true);  // its checker sits in the floor
  Step();  // the wake-up
  EXPECT_EQ(Facings(walk.entity(), 4), (std::vector<float>{180, 0, 180, 0}));
}

TEST_F(Walker, AWalkerWakingOverNothingTurnsAtOnce) {
  const WalkRightLeftState& walk = BareWalker({0, 5}, 180, false);
  Step();
  EXPECT_EQ(Facings(walk.entity(), 1), std::vector<float>{0});
}

TEST_F(Walker, AWalkerPlacedAtAnyOtherAngleTurnsToFaceRight) {
  const WalkRightLeftState& walk = BareWalker({0, -0.5f}, 90, true);
  Step();
  EXPECT_EQ(Facings(walk.entity(), 2), (std::vector<float>{0, 180}));
}

TEST_F(Walker, AWalkerMovesAlongItsFacingAtItsSpeed) {
  WalkRightLeftState& walk = BareWalker({0, 3}, 180, true);  // nothing near it to turn for
  walk.moveSpeed = 3;
  Step();
  const float x = Pos(walk.entity()).x;
  StepSeconds(1);
  EXPECT_NEAR(Pos(walk.entity()).x, x - 3, 1e-3f);
}

// ---- Flying -------------------------------------------------------------------------------------

class Flyer : public EnemyTest {
 protected:
  Flyer() { guy = &SpawnGuy({0, 0}); }
  FollowPlayerFlyingState& MakeFlyer(Vec2 at, float yDegrees, float speed = 6, float maxDistance = 0) {
    Entity& e = Place("Flyer", at, yDegrees);
    auto& owner = e.AddComponent<ProbeEnemy>();
    auto& fly = e.AddComponent<FollowPlayerFlyingState>();
    SetFields(fly, {{"speed", speed}, {"offset", {2, 1}}, {"maxDistance", maxDistance}});
    owner.ExecuteState(&fly);
    owner.AwakeEnemy();
    Step();  // the wake-up: the flyer updates from the next frame
    return fly;
  }
  void MoveGuy(Vec2 to) { guy->transform().SetLocalPosition({to, 0}); }

  Entity* guy = nullptr;
};

struct HoverCase {
  float facing;
  Vec2 start;
  Vec2 mirroredOffset;
};

class Hover : public Flyer, public ::testing::WithParamInterface<HoverCase> {};

TEST_P(Hover, TheOffsetIsMirroredForAFlyerFacingRightAndItSettlesThere) {
  const HoverCase& c = GetParam();
  // A stop distance above one frame's flight keeps it from overshooting to the Guy's other side.
  FollowPlayerFlyingState& fly = MakeFlyer(c.start, c.facing, 6, 0.2f);
  Step();
  EXPECT_EQ(fly._offset, c.mirroredOffset);
  const Vec2 target = c.mirroredOffset;  // the Guy stands at the origin
  EXPECT_EQ(fly.direction, target - c.start);  // measured before its first move
  EXPECT_FLOAT_EQ(fly.distance, glm::distance(target, c.start));
  StepSeconds(3);
  EXPECT_LE(glm::distance(Pos(fly.entity()), target), 0.2f);
  EXPECT_EQ(FacingY(fly.entity()), c.facing);
}

INSTANTIATE_TEST_SUITE_P(Cases, Hover,
                         ::testing::Values(HoverCase{180, {10, 5}, {2, 1}}, HoverCase{0, {-10, 5}, {-2, 1}}));

TEST_F(Flyer, ItTurnsFourTenthsOfASecondAfterTheGuyPassesToItsOtherSide) {
  FollowPlayerFlyingState& fly = MakeFlyer({-5, 1}, 0);
  Step(5);
  EXPECT_FALSE(fly.startChangeFacing);
  MoveGuy({-20, 0});
  Step();
  EXPECT_TRUE(fly.startChangeFacing);
  StepSeconds(0.35);
  EXPECT_EQ(FacingY(fly.entity()), 0);
  StepSeconds(0.1);
  EXPECT_EQ(FacingY(fly.entity()), 180);
  EXPECT_FALSE(fly.startChangeFacing);
}

TEST_F(Flyer, CrossingsWhileATurnIsPendingStartNoSecondTurn) {
  FollowPlayerFlyingState& fly = MakeFlyer({-5, 1}, 0, 0.5f);
  MoveGuy({-20, 0});
  Step();  // crossing: the turn is due 0.4 s from here
  StepSeconds(0.2);
  MoveGuy({20, 0});  // crossing back while it is pending
  StepSeconds(0.3);
  // The pending turn ended with the Guy on the right: still facing right.
  EXPECT_EQ(FacingY(fly.entity()), 0);
  EXPECT_FALSE(fly.startChangeFacing);
  MoveGuy({-20, 0});
  Step();  // a new crossing, a new turn
  StepSeconds(0.2);
  // A second turn started by the crossing back would have ended here, facing left.
  EXPECT_EQ(FacingY(fly.entity()), 0);
  StepSeconds(0.25);
  EXPECT_EQ(FacingY(fly.entity()), 180);
}

TEST_F(Flyer, ItStopsAtMaxDistanceFromItsHoverPoint) {
  FollowPlayerFlyingState& fly = MakeFlyer({-12, 1}, 0, 6, 1.5f);
  StepSeconds(3);
  const Vec2 settled = Pos(fly.entity());
  EXPECT_LE(fly.distance, 1.5f);
  EXPECT_GT(fly.distance, 1.5f - 6 * kDt);
  StepSeconds(1);
  EXPECT_EQ(Pos(fly.entity()), settled);
}

TEST_F(Flyer, AFlyerWakingAtItsHoverPointDoesNotMove) {
  FollowPlayerFlyingState& fly = MakeFlyer({-2, 1}, 0);
  Step(10);
  EXPECT_EQ(fly.distance, 0);
  EXPECT_EQ(Pos(fly.entity()), Vec2(-2, 1));
}

// ---- Medusa head and zombie ---------------------------------------------------------------------

TEST_F(EnemyTest, MedusaHeadsMadeTogetherSwingInPhaseWhenEverTheyWokeOnAWaveCountedFromTheirMaking) {
  SpawnGuy({0, 0});
  // Heads made into a run already under way (a level after others) start their wave afresh.
  StepSeconds(5.3);
  const double made = world.clock().time;
  auto head = [&](const char* name, float y) -> MedusaController& {
    auto& m = Place(name, {0, y}, 180).AddComponent<MedusaController>();
    SetFields(m, {{"moveSpeed", 3}, {"waveSpeed", 2}, {"amplitude", 4}});
    return m;
  };
  MedusaController& early = head("Early", 0);
  MedusaController& late = head("Late", 10);
  early.AwakeEnemy();
  StepSeconds(0.7);
  late.AwakeEnemy();
  Step();
  float lowest = 1e9f, highest = -1e9f;
  for (int i = 0; i < 240; ++i) {
    const Vec2 a = Pos(early.entity()), b = Pos(late.entity());
    Step();
    const float dt = world.clock().deltaTime;
    const Vec2 da = Pos(early.entity()) - a, db = Pos(late.entity()) - b;
    const float expected = static_cast<float>(std::cos((world.clock().time - made) * 2)) * 4 * dt;
    ASSERT_NEAR(da.y, expected, 1e-5f) << i;
    ASSERT_NEAR(db.y, da.y, 1e-5f) << i;
    ASSERT_NEAR(da.x, -3 * dt, 1e-5f) << i;  // facing left, it flies left
    lowest = std::min(lowest, Pos(early.entity()).y);
    highest = std::max(highest, Pos(early.entity()).y);
  }
  EXPECT_NEAR(highest - lowest, 2 * 4 / 2.0f, 0.05f);
}

TEST_F(EnemyTest, AMedusaHeadWithTheDefaultAmplitudeFliesStraight) {
  SpawnGuy({0, 0});
  auto& head = Place("Head", {0, 2}).AddComponent<MedusaController>();
  head.AwakeEnemy();
  StepSeconds(1);
  EXPECT_NEAR(Pos(head.entity()).x, 12, 0.25f);
  EXPECT_EQ(Pos(head.entity()).y, 2);
}

TEST_F(EnemyTest, TheZombieStandsItsGroundFlashesWhenHitAndFallsToItsThirdHit) {
  SpawnGuy({-10, 0});
  Entity& zombie = Spawn("Enemies/Zombie", {3, 0});
  auto* controller = zombie.GetComponent<ZombieController>();
  controller->AwakeEnemy();
  StepSeconds(1);
  EXPECT_TRUE(controller->enemyIsAwake);
  EXPECT_EQ(Pos(zombie), Vec2(3, 0));
  Entity* body = zombie.Find("Body");
  ASSERT_NE(body, nullptr);
  IDamageReporter* receiver = IDamageReporter::ReceiverOf(*body);
  ASSERT_NE(receiver, nullptr);
  const Ref<Entity> alive(zombie);
  receiver->TakeDamage(1);
  EXPECT_TRUE(zombie.GetComponent<DamageFeedbackEffect>()->playBlinkEffect);
  receiver->TakeDamage(1);
  Step();
  EXPECT_EQ(controller->health, 1);
  receiver->TakeDamage(1);
  Step();
  EXPECT_EQ(alive.get(), nullptr);
}

}  // namespace
