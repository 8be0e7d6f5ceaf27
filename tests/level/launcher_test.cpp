/*
 * Checks rocket launchers, burning fires and thrown fireballs against the clock, then loads the
 * templates of the level mechanics. The launcher tests create a launcher from its template, step
 * the world and count the missiles found in it. The fire tests configure a component before its
 * creation hooks run and follow it until its entity is gone. The fireball tests call the trigger
 * hook by hand, so no physics is needed.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneFile.h"
#include "engine/render/Animator.h"
#include "level/FireObject.h"
#include "level/FireThrowable.h"
#include "level/LevelFixture.h"
#include "level/MisilePlatform.h"
#include "level/RocketLauncher.h"

using namespace engine;

namespace {

class Launchers : public LevelTest {
 protected:
  RocketLauncher& Place(Vec3 euler, bool active = true) {
    Entity* e = world.Instantiate("Level/RocketLauncher", {2, 1, 0}, euler);
    EXPECT_NE(e, nullptr);
    auto* launcher = e->GetComponent<RocketLauncher>();
    // The flag is set after the template is created but before the first step, so it is in place
    // when the launcher's timing starts to run.
    launcher->active = active;
    return *launcher;
  }
  std::vector<MisilePlatform*> Missiles() const { return world.FindObjectsOfType<MisilePlatform>(); }
  static std::string State(const RocketLauncher& l) { return l.entity().GetComponent<Animator>()->currentState(); }
};

// The shoot rate is 2 s and the animation takes about 0.35 s, so a shot leaves every 2.35 s: at
// 2.35 s, then at 4.70 s. The checks stand a little to each side of those moments, because the
// exact frame can shift by rounding.
TEST_F(Launchers, TheFirstMissileLeavesShootRatePlusTheShootAnimationAfterCreation) {
  RocketLauncher& launcher = Place({});
  StepSeconds(1.95);
  EXPECT_EQ(State(launcher), "Idle");
  StepSeconds(0.1);  // 2.05 s: shooting, nothing fired yet
  EXPECT_EQ(State(launcher), "Shoot");
  EXPECT_TRUE(Missiles().empty());
  StepSeconds(0.25);  // 2.30 s
  EXPECT_TRUE(Missiles().empty());
  StepSeconds(0.1);  // 2.40 s
  ASSERT_EQ(Missiles().size(), 1u);
  EXPECT_EQ(State(launcher), "Idle");
  const Vec3 pivot = launcher.pivot->transform().position();
  const Vec3 first = Missiles()[0]->entity().transform().position();
  // The missile has flown for at most about 0.05 s, or 0.6 units at 12 units a second. The
  // tolerance therefore accepts 0 to 1.2 units ahead of the pivot.
  EXPECT_NEAR(first.x, pivot.x + 12 * 0.05f, 12 * 0.05f);  // fired at the pivot, moving right
  StepSeconds(2.3);  // 4.70 s: the next one is due at 4.70
  // The clock stands right on the second shot here, so one or two missiles are both right; a tenth
  // of a second later there must be two.
  EXPECT_LE(Missiles().size(), 2u);
  StepSeconds(0.1);
  EXPECT_EQ(Missiles().size(), 2u);
}

TEST_F(Launchers, MissilesFlyTheWayTheLauncherIsTurned) {
  struct Case {
    Vec3 euler;
    Vec2 velocity;
  };
  // The speed stays 12 whatever the angle: at 45 degrees each axis gets 12 × 0.7071 = 8.4853. A
  // half turn about Y together with a quarter turn about Z fires down, not up.
  const Case cases[] = {{{0, 0, 0}, {12, 0}}, {{0, 180, 0}, {-12, 0}}, {{0, 0, 90}, {0, 12}},
                        {{0, 180, 90}, {0, -12}}, {{0, 0, 45}, {8.4853f, 8.4853f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.euler.y << " " << c.euler.z);
    RocketLauncher& launcher = Place(c.euler);
    // 2.4 s is past the first shot at 2.35 s and far from the second, so exactly one missile
    // exists.
    StepSeconds(2.4);
    const auto missiles = Missiles();
    ASSERT_EQ(missiles.size(), 1u);
    EXPECT_NEAR(missiles[0]->direction.x, c.velocity.x, 1e-3f);
    EXPECT_NEAR(missiles[0]->direction.y, c.velocity.y, 1e-3f);
    EXPECT_EQ(missiles[0]->entity().transform().eulerAngles(), launcher.transform().eulerAngles());
    // Both are removed and a step is run, so that the next case counts its own missile alone.
    world.Destroy(launcher.entity());
    world.Destroy(missiles[0]->entity());
    Step();
  }
}

TEST_F(Launchers, AnInactiveLauncherNeverFiresNorAnimatesEvenWhenSwitchedOnLater) {
  RocketLauncher& launcher = Place({}, false);
  // By 2.1 s the first shot would already have begun. The 6 s that follow leave room for two full
  // cycles of 2.35 s, so a launcher woken by the flag would show itself.
  StepSeconds(2.1);
  launcher.active = true;
  StepSeconds(6);
  EXPECT_TRUE(Missiles().empty());
  EXPECT_EQ(State(launcher), "Idle");
}

TEST_F(Launchers, AMissingMissileTemplateIsReportedAndNothingIsFired) {
  RocketLauncher& launcher = world.CreateEntity("Bare").AddComponent<RocketLauncher>();
  // The report comes as the component is added, before any step, and names both the entity and the
  // empty field.
  EXPECT_TRUE(Logged("'Bare'"));
  EXPECT_TRUE(Logged("'misileObject'"));
  StepSeconds(5);
  EXPECT_TRUE(Missiles().empty());
  EXPECT_TRUE(launcher.active);
}

TEST_F(WorldTest, FireBurnsThenShrinksInStepsOfItsHeightAndGoes) {
  struct Case {
    float aliveDuration, speedSize;
    int steps;  // shrinking steps before it is gone
  };
  // The step count is the starting height of 1 divided by speedSize, rounded up. With 0.3 the
  // heights run 0.7, 0.4, 0.1 and then 0, not -0.2, which makes 4 steps.
  for (const Case& c : {Case{1, 0.1f, 10}, Case{0.5f, 0.3f, 4}, Case{0, 0.25f, 4}}) {
    SCOPED_TRACE(c.speedSize);
    Entity& e = world.CreateEntity("Fire");
    e.transform().SetLocalScale({2, 1, 3});
    // The reference turns false once the entity is destroyed, while `e` could no longer be used to
    // ask.
    Ref<Entity> fire(e);
    AddConfigured<FireObject>(e, [&](FireObject& f) {
      f.aliveDuration = c.aliveDuration;
      f.speedSize = c.speedSize;
    });
    StepSeconds(c.aliveDuration - 0.02);
    EXPECT_EQ(e.transform().localScale().y, 1);
    int steps = 0;
    float last = 1;
    for (int frame = 0; frame < 200 && fire; ++frame) {
      Step();
      if (!fire) break;
      const Vec3 scale = fire->transform().localScale();
      EXPECT_GE(scale.y, 0);  // never drawn upside down
      EXPECT_EQ(scale.x, 2);
      EXPECT_EQ(scale.z, 3);
      // The height stays the same on some frames, so drops are counted rather than frames. The
      // drop to zero counts too, so the fire has to last until the check after that step.
      if (scale.y < last) ++steps;
      last = scale.y;
    }
    EXPECT_FALSE(fire);
    EXPECT_EQ(steps, c.steps);
  }
}

TEST_F(WorldTest, FireThatCannotShrinkIsReportedAndGoesOutAfterBurning) {
  Entity& e = world.CreateEntity("StuckFire");
  Ref<Entity> fire(e);
  // Shrinking by nothing would never reach zero height, so such a fire has to be removed when its
  // burning ends instead.
  AddConfigured<FireObject>(e, [](FireObject& f) { f.speedSize = 0; });
  EXPECT_TRUE(Logged("'speedSize'"));
  StepSeconds(1.1);
  EXPECT_FALSE(fire);
}

class FireThrowables : public LevelTest {
 protected:
  FireThrowable& Throwable(const char* fire) {
    Entity& e = world.CreateEntity("FireBall");
    // The position is set before the component is attached, because the ball goes back to the
    // place where it was created.
    e.transform().SetPosition({4, 6, 0});
    return AddConfigured<FireThrowable>(e, [&](FireThrowable& t) { EXPECT_EQ(t.firePrefab.Assign(fire, world), std::nullopt); });
  }
};

TEST_F(FireThrowables, LandingOnGroundLeavesOneFireAndIsBackAtTheStartInTheSameCall) {
  FireThrowable& ball = Throwable("Level/Fire");
  ball.StartMove(MoveTrapDirection::Down, 10);
  StepSeconds(0.3);
  // This has to be saved now, since the landing call itself moves the ball back to its start.
  const Vec3 landed = ball.transform().position();
  Entity& wall = world.CreateEntity("Crate");
  wall.SetTag("Destructible");
  ball.OnTriggerBegin(wall);
  EXPECT_TRUE(world.FindObjectsOfType<FireObject>().empty());
  EXPECT_TRUE(ball.ableToMove);

  Entity& ground = world.CreateEntity("Ground");
  ground.SetTag("Ground");
  // No step follows this call, so the new fire, the stop and the return must all be done when it
  // comes back.
  ball.OnTriggerBegin(ground);
  const auto fires = world.FindObjectsOfType<FireObject>();
  ASSERT_EQ(fires.size(), 1u);
  EXPECT_EQ(fires[0]->transform().position(), landed);
  EXPECT_EQ(fires[0]->transform().eulerAngles(), Vec3(0, 0, 0));
  EXPECT_FALSE(ball.ableToMove);
  EXPECT_EQ(ball.transform().position(), Vec3(4, 6, 0));
}

TEST_F(FireThrowables, WithoutAFireItStillGoesBack) {
  FireThrowable& ball = Throwable("");
  ball.StartMove(MoveTrapDirection::Left, 10);
  StepSeconds(0.2);
  Entity& ground = world.CreateEntity("Ground");
  ground.SetTag("Ground");
  ball.OnTriggerBegin(ground);
  EXPECT_TRUE(world.FindObjectsOfType<FireObject>().empty());
  EXPECT_EQ(ball.transform().position(), Vec3(4, 6, 0));
}

TEST_F(WorldTest, TheMechanicsTemplatesLoadCleanly) {
  for (const char* path : {"Level/Crusher", "Level/SawTrap", "Level/TrapZone", "Level/FallingPlatform",
                           "Level/IntermittentPlatforms", "Level/CarryingPlatform", "Level/Missile",
                           "Level/RocketLauncher", "Level/TremblingBlock", "Level/BobbingDecoration",
                           "Level/BobbingSpikedBall", "Level/ScrollingClouds", "Level/ScrollingWater",
                           "Level/Fire"}) {
    SCOPED_TRACE(path);
    std::string error;
    auto tmpl = Template::Load(path, error);
    // Loading gives null on failure with the reason in `error`, and a null template must not reach
    // the check below.
    ASSERT_NE(tmpl, nullptr) << error;
    EXPECT_EQ(CheckTemplate(world, *tmpl), std::vector<std::string>{});
  }
}

}  // namespace
