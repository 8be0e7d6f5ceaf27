/*
 * These tests put traps, hanging chains, throwable spikes and trembling art into a small world,
 * step it by whole frames and compare positions and flags with hand-worked distances. A zone's
 * trigger handler is called directly, and it starts the trap; later frames move it, turn it back
 * or stop it. Travel advances in whole frame steps, so several limits allow one or two frames of
 * extra distance. The chain tests also add physics and a roof collider.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Assets.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "level/HangingChain.h"
#include "level/LevelFixture.h"
#include "level/MoveTrap.h"
#include "level/ShakeObject.h"
#include "level/ThrowableObject.h"
#include "level/TrapActivator.h"

using namespace engine;

namespace {


/// A trap at (10, 5) behind a trigger zone, with a hidden entity that the trap shows.
class Traps : public LevelTest {
 protected:
  Traps() {
    Entity& trapEntity = world.CreateEntity("Crusher");
    trapEntity.transform().SetPosition({10, 5, 0});
    trap = &trapEntity.AddComponent<MoveTrap>();
    hidden = &world.CreateEntity("Warning");
    hidden->SetActive(false);
    Entity& zone = world.CreateEntity("Zone");
    activator = &zone.AddComponent<TrapActivator>();
    activator->moveTrap = trap;
    activator->activateObject = hidden;
    // Moving right changes only x, so most zone tests can read travel as x minus 10.
    activator->moveTrapDirection = MoveTrapDirection::Right;
    guy = &world.CreateEntity("Guy");
    guy->SetTag("Player");
    Step();
  }
  // The cast drops z, so the distance is measured in the plane only.
  float TravelFromStart() const { return glm::distance(trap->initPos, Vec2(Pos(trap->entity()))); }

  MoveTrap* trap = nullptr;
  TrapActivator* activator = nullptr;
  Entity* hidden = nullptr;
  Entity* guy = nullptr;
};

TEST_F(Traps, ANewZoneHasTheDesignDefaults) {
  TrapActivator fresh;
  EXPECT_EQ(fresh.returnDelay, -1);
  EXPECT_EQ(fresh.stopAfter, -1);
  EXPECT_EQ(fresh.speed, 12);
  EXPECT_EQ(fresh.returnSpeed, 12);
  EXPECT_FALSE(fresh.active);
  // Zero is none of the named directions: passed to StartMove, it leaves a new trap's direction at
  // (0, 0).
  EXPECT_EQ(static_cast<int>(fresh.moveTrapDirection), 0);
}

TEST_F(Traps, OnlyTheGuysFirstEntryFiresTheTrap) {
  Entity& skeleton = world.CreateEntity("Skeleton");
  skeleton.SetTag("Enemy");
  // The handler is called without colliders or contacts, so what matters is who enters, here an
  // entity tagged Enemy. The ten steps give a wrongly started trap time to move.
  activator->OnTriggerBegin(skeleton);
  Step(10);
  EXPECT_FALSE(activator->active);
  EXPECT_FALSE(trap->ableToMove);
  EXPECT_FALSE(hidden->activeSelf());
  EXPECT_EQ(Pos(trap->entity()).x, 10);

  activator->stopAfter = 0.5f;
  activator->OnTriggerBegin(*guy);
  EXPECT_TRUE(activator->active);
  EXPECT_TRUE(hidden->activeSelf());
  StepSeconds(1);
  const float stoppedAt = Pos(trap->entity()).x;
  // Half a second at 12 units a second is 6 units, so the trap should rest near x = 16. One frame
  // of travel, 12 / 60 = 0.2, is allowed for the frame on which the stop takes effect.
  EXPECT_NEAR(stoppedAt, 10 + 12 * 0.5f, 12 * kFrame + 1e-3f);

  // The speed is changed so that a second firing would show in trap->speed as 50. Position alone
  // could not tell a trap that never restarted from one that is simply standing still.
  activator->speed = 50;
  activator->OnTriggerBegin(*guy);
  StepSeconds(1);
  EXPECT_FALSE(trap->ableToMove);
  EXPECT_EQ(trap->speed, 12);
  EXPECT_EQ(Pos(trap->entity()).x, stoppedAt);
}

TEST_F(Traps, ReturningTrapGoesOutForItsDelayAndStopsBackAtItsStart) {
  activator->returnDelay = 2;
  activator->OnTriggerBegin(*guy);
  float farthest = 0;
  // Six seconds cover two out, two back and two to spare. The farthest point has to be recorded on
  // the way, because the final position is near the start again: 2 s at 12 units a second gives
  // 24.
  for (int i = 0; i < 60 * 6; ++i) {
    Step();
    farthest = std::max(farthest, Pos(trap->entity()).x - 10);
  }
  EXPECT_NEAR(farthest, 24, 12 * kFrame + 1e-3f);
  EXPECT_TRUE(trap->returnToOriginalPosition);
  EXPECT_FALSE(trap->ableToMove);
  // Stopped by the frame that began within 0.1 of the start, after that frame's own step.
  EXPECT_LT(TravelFromStart(), 0.1f + 12 * kFrame);
  const Vec3 rest = Pos(trap->entity());
  Step(30);
  // The comparison is exact, so even a tiny drift in the half second after the stop fails.
  EXPECT_EQ(Pos(trap->entity()), rest);
}

TEST_F(Traps, AReturnTooFastToLandNearTheStartRunsOnToTheRunawayLimit) {
  activator->returnDelay = 1;
  // From about 12 units out, seven frames of 1.67 leave the trap roughly 0.3 short of its start
  // and the eighth puts it roughly 1.3 past, so the 0.1 window is stepped over.
  activator->returnSpeed = 100;  // 1.67 units a frame: no frame begins within 0.1 of the start
  activator->OnTriggerBegin(*guy);
  bool passedStart = false;
  // The loop ends as soon as the trap stops; ten seconds is only a cap, as the trip takes about
  // one second out and a little over three back to the limit.
  for (int i = 0; i < 60 * 10 && trap->ableToMove; ++i) {
    Step();
    passedStart = passedStart || Pos(trap->entity()).x < 10;
  }
  EXPECT_TRUE(passedStart);
  EXPECT_FALSE(trap->ableToMove);
  EXPECT_LT(Pos(trap->entity()).x, 10 - 300);
  // The frame that crosses the limit and the one that notices it each take their step.
  EXPECT_LE(TravelFromStart(), 300 + 2 * 100 * kFrame + 1e-2f);
}

TEST_F(Traps, AStopShorterThanTheReturnHoldsTheTrapWhereItStopped) {
  activator->stopAfter = 1;
  activator->returnDelay = 2;
  activator->OnTriggerBegin(*guy);
  // At 1.5 s the trap has stopped (after 1 s) but its return (after 2 s) is not yet due. The next
  // two seconds carry it past that moment.
  StepSeconds(1.5);
  const Vec3 stopped = Pos(trap->entity());
  EXPECT_NEAR(stopped.x, 22, 12 * kFrame + 1e-3f);
  StepSeconds(2);
  // The late return only reversed the stored direction.
  EXPECT_EQ(trap->direction, Vec2(-1, 0));
  EXPECT_TRUE(trap->returnToOriginalPosition);
  EXPECT_FALSE(trap->ableToMove);
  EXPECT_EQ(Pos(trap->entity()), stopped);
}

TEST_F(Traps, DiagonalsAreNotNormalisedAndTheRunawayLimitStopsAnEndlessTrap) {
  trap->StartMove(MoveTrapDirection::RightUpDiagonal, 12);
  StepSeconds(1);
  // The direction is (1, 1) at full speed on both axes, so one second adds 12 to x and 12 to y:
  // (10, 5) becomes (22, 17), about 16.97 units away instead of 12.
  EXPECT_NEAR(Pos(trap->entity()).x, 22, 1e-3f);
  EXPECT_NEAR(Pos(trap->entity()).y, 17, 1e-3f);
  EXPECT_NEAR(TravelFromStart(), 12 * std::sqrt(2.0f), 1e-3f);

  trap->StartMove(MoveTrapDirection::Down, 600);  // 10 units a frame
  // Without the limit, 120 frames of 10 units would carry the trap 1200 units down.
  StepSeconds(2);
  EXPECT_FALSE(trap->ableToMove);
  EXPECT_GT(TravelFromStart(), 300);
  EXPECT_LE(TravelFromStart(), 300 + 2 * 10 + 1e-2f);
}

TEST_F(Traps, StartingWithNoDirectionMovesNothing) {
  trap->StartMove(static_cast<MoveTrapDirection>(0), 12);
  EXPECT_TRUE(trap->ableToMove);
  EXPECT_EQ(trap->direction, Vec2(0, 0));
  StepSeconds(1);
  EXPECT_EQ(Pos(trap->entity()), Vec3(10, 5, 0));
  trap->StartMove(MoveTrapDirection::Left, 12);
  // An unknown value still sets the speed but leaves the earlier direction alone, so the trap
  // would go on to the left at 3.
  trap->StartMove(static_cast<MoveTrapDirection>(9), 3);
  EXPECT_EQ(trap->direction, Vec2(-1, 0));
  EXPECT_EQ(trap->speed, 3);
}

TEST_F(Traps, AZoneWithoutATrapSaysSoAndStillMarksItselfFired) {
  Entity& zone = world.CreateEntity("LonelyZone");
  auto& lonely = zone.AddComponent<TrapActivator>();
  // The message is expected right after the component is added, before any frame has run.
  EXPECT_TRUE(Logged("LonelyZone"));
  EXPECT_TRUE(Logged("'moveTrap'"));
  lonely.OnTriggerBegin(*guy);
  EXPECT_TRUE(lonely.active);
}

/// The crusher as levels place it, under a roof of ground or in the open.
class Chains : public LevelTest {
 protected:
  Chains() { world.AddSystem<PhysicsSystem>(world); }
  void Roof(float bottom) {
    Entity& e = world.CreateEntity("Roof");
    e.SetLayer(Layers::NameToLayer("Ground"));
    // The box is 2 high and placed by its centre, so one unit up puts its lower face at `bottom`:
    // Roof(9) spans y 9 to 11, and x 0 to 20.
    e.transform().SetPosition({10, bottom + 1, 0});
    e.AddComponent<BoxCollider2D>().size = {20, 2};
  }
  HangingChain& Crusher(Vec2 at) {
    Entity* crusher = world.Instantiate("Level/Crusher", {at, 0});
    EXPECT_NE(crusher, nullptr);
    // One frame lets the chain fit its length to the roof before a test measures it.
    Step();
    return *crusher->GetComponentInChildren<HangingChain>();
  }
  static float Length(const HangingChain& c) { return c.GetComponent<SpriteRenderer>()->size.y; }
  // The chain's position is its lower end, so Bottom plus Length gives the height of its upper
  // end.
  static float Bottom(const HangingChain& c) { return c.transform().position().y; }
};

TEST_F(Chains, AChainRunsIntoTheRoofAndKeepsItsTopThereWhileTheCrusherDrops) {
  Roof(9);
  HangingChain& chain = Crusher({10, 5});
  EXPECT_FLOAT_EQ(chain.Top(), 9 + chain.overlap);
  EXPECT_FLOAT_EQ(Bottom(chain) + Length(chain), chain.Top());
  // The crusher drops by 4 and takes the chain's lower end with it, so with Top unchanged the
  // sprite must grow by 4 within one step.
  chain.entity().parent()->transform().SetPosition({10, 1, 0});
  Step();
  EXPECT_FLOAT_EQ(Bottom(chain) + Length(chain), chain.Top()) << "the top stays fastened";
}

TEST_F(Chains, InTheOpenAChainHasItsFullLength) {
  const HangingChain& chain = Crusher({10, 5});
  EXPECT_FLOAT_EQ(Length(chain), chain.length);
}

TEST_F(WorldTest, ThrowableTakesOnlyStraightDirections) {
  struct Case {
    MoveTrapDirection direction;
    Vec2 fresh;       // from a zero direction
    Vec2 afterLeft;   // from a previous throw to the left
  };
  const Case cases[] = {
      {MoveTrapDirection::Right, {1, 0}, {1, 0}},
      {MoveTrapDirection::Left, {-1, 0}, {-1, 0}},
      {MoveTrapDirection::Up, {0, 1}, {0, 1}},
      {MoveTrapDirection::Down, {0, -1}, {0, -1}},
      {MoveTrapDirection::LeftUpDiagonal, {0, 0}, {-1, 0}},
      {MoveTrapDirection::RightUpDiagonal, {0, 0}, {-1, 0}},
      {MoveTrapDirection::LeftDownDiagonal, {0, 0}, {-1, 0}},
      {MoveTrapDirection::RightDownDiagonal, {0, 0}, {-1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumName(c.direction));
    Entity& e = world.CreateEntity("Spike");
    auto& spike = e.AddComponent<ThrowableObject>();
    spike.StartMove(c.direction, 5);
    EXPECT_EQ(spike.direction, c.fresh);
    EXPECT_TRUE(spike.ableToMove);
    EXPECT_EQ(spike.speed, 5);
    // The second throw starts from a known left direction. A diagonal that is ignored keeps (-1,
    // 0), while a straight one overwrites it.
    spike.direction = {-1, 0};
    spike.StartMove(c.direction, 5);
    EXPECT_EQ(spike.direction, c.afterLeft);
  }
}

TEST_F(WorldTest, ThrowableFallenOutOfTheLevelIsBackAtItsStartAndStill) {
  Entity& e = world.CreateEntity("Spike");
  e.transform().SetPosition({3, 4, 2});
  auto& spike = e.AddComponent<ThrowableObject>();
  spike.StartMove(MoveTrapDirection::Down, 12);
  StepSeconds(0.5);
  // Half a second at 12 units a second is 6 units down: 4 - 6 = -2.
  EXPECT_NEAR(e.transform().position().y, -2, 1e-3f);
  EXPECT_EQ(e.transform().position().z, 2);  // travel keeps z
  StepSeconds(1.5);
  EXPECT_FALSE(spike.ableToMove);
  // The reset restores x and y but puts z at 0, not at the 2 the spike began with.
  EXPECT_EQ(e.transform().position(), Vec3(3, 4, 0));
  // A new throw works after the reset: 2 units in one second, from x = 3 to 5.
  spike.StartMove(MoveTrapDirection::Right, 2);
  StepSeconds(1);
  EXPECT_NEAR(e.transform().position().x, 5, 1e-3f);
}

TEST_F(WorldTest, ShakeTremblesSidewaysAboutTheParent) {
  Entity& block = world.CreateEntity("Block");
  block.transform().SetPosition({4, 2, 0});
  Entity& art = world.CreateEntity("Art", &block);
  art.transform().SetLocalPosition({0, 0.3f, 1});
  art.AddComponent<ShakeObject>();
  float widest = 0;
  for (int i = 0; i < 30; ++i) {
    Step();
    const double t = world.clock().time;
    const Vec3 local = art.transform().localPosition();
    EXPECT_NEAR(local.x, 0.05 * std::sin(40 * t), 1e-6);
    // The shake writes the whole local position, so the 0.3 and the 1 set above are gone after the
    // first frame.
    EXPECT_EQ(local.y, 0);
    EXPECT_EQ(local.z, 0);
    widest = std::max(widest, std::abs(local.x));
  }
  // Half a second is 20 radians, about three full swings. Samples are 0.67 radians apart and each
  // swing stays beyond 0.045 for about 0.9, so some frame must land there.
  EXPECT_GT(widest, 0.045f);
  EXPECT_NEAR(art.transform().position().x, 4 + art.transform().localPosition().x, 1e-5f);
}

}  // namespace
