/*
 * Takes enemy projectiles through launch, flight, homing, expiry and removal, and checks what they
 * leave behind. Each test places projectiles in the fixture's world, steps it frame by frame, then
 * reads positions, rotations, the log and the explosion entities. A straight shot gets its
 * lifetime before it is activated, while a chaser takes its heading from a tagged target. Survival
 * is watched through Ref handles, because a projectile removes itself and a plain reference to it
 * must not be used after that.
 */
#include <string>
#include <vector>

#include "EnemyFixture.h"
#include "enemies/InvisibleReporter.h"
#include "enemies/ProjectileBehaviour.h"
#include "enemies/ProjectileChaserController.h"

using namespace engine;

namespace {

class Projectiles : public EnemyTest {
 protected:
  /// A straight projectile at `at` whose lifetime is `aliveDuration`, with the small explosion.
  ProjectileController& Straight(Vec2 at, float aliveDuration) {
    Entity& e = Place("Shot", at);
    e.SetActive(false);  // the lifetime is read on creation, so set it first
    auto& p = e.AddComponent<ProjectileController>();
    SetFields(p, {{"aliveDuration", aliveDuration}, {"explosionPrefab", "Enemies/SmallExplosion"}});
    e.SetActive(true);
    return p;
  }
  ProjectileChaserController& Chaser(Vec2 at, const std::string& tag) {
    auto& c = Place("Chaser", at).AddComponent<ProjectileChaserController>();
    SetFields(c, {{"targetTagName", tag}, {"explosionPrefab", "Enemies/SmallExplosion"}});
    return c;
  }
  // Skips empty slots in the entity list and explosions already marked for destruction; each match
  // adds 1 through the bool.
  int ExplosionCount() const {
    int n = 0;
    for (Entity* e : world.entities()) n += e && !e->isDestroying() && e->name() == "SmallExplosion";
    return n;
  }
  /// Explosions that appear over the next `seconds`; they remove themselves once played.
  int NewExplosionsDuring(double seconds) {
    // Instance ids keep an explosion that lasts many frames from counting more than once, and keep
    // one that has since removed itself in the total. An explosion already present at the start
    // counts too if it is still there after the first step. Adding 0.5 rounds to whole frames: 3 s
    // is 180.
    std::set<int> seen;
    for (int frame = 0; frame < static_cast<int>(seconds * 60 + 0.5); ++frame) {
      Step();
      for (Entity* e : world.entities()) {
        if (e && e->name() == "SmallExplosion") seen.insert(e->GetInstanceID());
      }
    }
    return static_cast<int>(seen.size());
  }
};

struct ShootCase {
  // The force is also the expected displacement after one second, and degrees is the expected z
  // rotation. {3, -3} gives -45, not 315.
  Vec2 force;
  float degrees;
};

class Shooting : public Projectiles, public ::testing::WithParamInterface<ShootCase> {};

TEST_P(Shooting, TurnsTowardsItsForceAndFliesWithItInWorldSpace) {
  const ShootCase& c = GetParam();
  ProjectileController& p = Straight({1, 1}, -1);
  p.Shoot(c.force);
  // Read before any step, so the turn has to happen inside Shoot.
  EXPECT_NEAR(p.transform().eulerAngles().z, c.degrees, 1e-4f);
  StepSeconds(1);
  // Moving along its own turned axes would fail here: {0, 12} turned by 90 degrees would carry the
  // shot to {-12, 0}.
  const Vec2 moved = Pos(p.entity()) - Vec2(1, 1);
  EXPECT_NEAR(moved.x, c.force.x, 1e-3f);
  EXPECT_NEAR(moved.y, c.force.y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, Shooting,
                         ::testing::Values(ShootCase{{0, 12}, 90}, ShootCase{{-12, 0}, 180}, ShootCase{{3, -3}, -45}));

TEST_F(Projectiles, AnUnlimitedProjectileLivesUntilItIsReportedInvisibleAndThenLeavesNoExplosion) {
  ProjectileController& p = Straight({0, 0}, -1);
  // Neither -1 nor 0 may start a timer or replace the stored -1, which stands for no limit.
  p.SetAliveDuration(-1);
  p.SetAliveDuration(0);
  const Ref<Entity> shot(p.entity());
  StepSeconds(30);
  ASSERT_TRUE(Alive(shot));
  EXPECT_EQ(p.aliveDuration, -1);
  p.OnInvisible();
  Step();
  EXPECT_FALSE(Alive(shot));
  EXPECT_TRUE(Logged("OnInvisible HH"));
  EXPECT_EQ(ExplosionCount(), 0);
}

TEST_F(Projectiles, AShorterLifetimeGivenLaterEndsItFirstWithOneExplosionWhereItIs) {
  ProjectileController& p = Straight({0, 0}, 3);
  p.Shoot({2, 0});
  // Now two lifetimes run, 3 s and 1 s. At 2 units a second the earlier one ends the shot near x =
  // 2.
  p.SetAliveDuration(1);
  const Ref<Entity> shot(p.entity());
  StepSeconds(0.95);
  EXPECT_TRUE(Alive(shot));
  StepSeconds(0.1);
  EXPECT_FALSE(Alive(shot));
  ASSERT_EQ(ExplosionCount(), 1);
  Entity* boom = world.FindByPath("SmallExplosion");
  EXPECT_NEAR(Pos(*boom).x, 2, 0.05f);
  // About 1.05 s have passed, so three more seconds run beyond the 3 s mark of the first lifetime.
  EXPECT_EQ(NewExplosionsDuring(3), 1);  // this one only: the first lifetime found nothing left to end
}

TEST_F(Projectiles, TheTemplateLifetimeRunsFromCreation) {
  // Shoot is not called, so the lifetime cannot depend on a launch.
  const Ref<Entity> shot(Straight({0, 0}, 0.5f).entity());
  StepSeconds(0.45);
  EXPECT_TRUE(Alive(shot));
  StepSeconds(0.1);
  EXPECT_FALSE(Alive(shot));
}

TEST_F(Projectiles, AChaserHomesInAtTheLengthOfItsForce) {
  Entity& target = Place("Target", {10, 0});
  target.SetTag("Player");
  ProjectileChaserController& c = Chaser({0, 0}, "Player");
  c.Shoot({0, 6});  // its speed; its heading comes from the target
  EXPECT_EQ(c.target.get(), &target);
  // One second at speed 6 covers 6 of the 10 units, leaving the chaser well short of its target
  // and still alive to be measured.
  StepSeconds(1);
  EXPECT_NEAR(Pos(c.entity()).x, 6, 1e-3f);
  EXPECT_NEAR(Pos(c.entity()).y, 0, 1e-4f);
  EXPECT_NEAR(c.transform().eulerAngles().z, 90, 1e-4f);  // its rotation stays as it was shot
}

TEST_F(Projectiles, AChaserWhoseTargetIsGoneCoastsOnAndExplodesTwoSecondsLaterOnce) {
  Entity& target = Place("Target", {0, 10});
  target.SetTag("Player");
  ProjectileChaserController& c = Chaser({0, 0}, "Player");
  c.Shoot({3, 0});
  const Ref<Entity> chaser(c.entity());
  StepSeconds(0.5);
  world.Destroy(target);
  const Vec2 lost = Pos(c.entity());
  Step();
  EXPECT_TRUE(c.destroy);
  StepSeconds(1.5);
  // One step plus 1.5 s at speed 3 is 0.05 + 4.5 = 4.55 units. The motion is upwards, towards
  // where the target was, although the shot was fired to the right.
  EXPECT_NEAR(Pos(c.entity()).y - lost.y, 3 * 1.5f + 3 * kDt, 0.01f);  // straight on along its last heading
  EXPECT_NEAR(Pos(c.entity()).x, 0, 1e-4f);
  // This brings the time since the loss to just under 2 s; the 3.1 s that follow cover the
  // explosion and leave time for a wrong second one to show.
  StepSeconds(0.45);
  EXPECT_TRUE(Alive(chaser));
  EXPECT_EQ(NewExplosionsDuring(3.1), 1);
  EXPECT_FALSE(Alive(chaser));
}

TEST_F(Projectiles, AChaserThatNeverHadATargetWaitsWhereItIsAndExplodes) {
  // No entity carries this tag, so there is no heading to take and the force alone must not move
  // the chaser.
  ProjectileChaserController& c = Chaser({4, 4}, "Nobody");
  c.Shoot({5, 0});
  const Ref<Entity> chaser(c.entity());
  StepSeconds(1.9);
  EXPECT_EQ(Pos(c.entity()), Vec2(4, 4));
  StepSeconds(0.2);
  EXPECT_FALSE(Alive(chaser));
  EXPECT_EQ(ExplosionCount(), 1);
}

TEST_F(Projectiles, AChaserWithinReachAfterItsMoveExplodesInThatFrame) {
  Entity& target = Place("Target", {0.29f, 0});
  target.SetTag("Player");
  ProjectileChaserController& c = Chaser({0, 0}, "Player");
  c.Shoot({6, 0});  // 0.1 a frame: 0.19 short of the target after the first move
  const Ref<Entity> chaser(c.entity());
  Step();
  EXPECT_FALSE(Alive(chaser));
  EXPECT_EQ(ExplosionCount(), 1);
  EXPECT_TRUE(Alive(Ref<Entity>(target)));
}

TEST_F(Projectiles, TheLiveCountTakesEveryEnemyProjectileButNotTheGuysBulletsOrTheDying) {
  Straight({0, 0}, -1);
  Chaser({1, 0}, "Nobody");
  ProjectileController& going = Straight({2, 0}, -1);
  world.Instantiate("Player/Bullet", {3, 0, 0});
  EXPECT_EQ(ProjectileBehaviour::LiveCount(world), 3);
  // The count drops with no step in between: an entity marked for destruction stops counting at
  // once, before it is removed.
  world.Destroy(going.entity());
  EXPECT_EQ(ProjectileBehaviour::LiveCount(world), 2);
  // A projectile on an inactive entity must not count either, so the total stays at 2.
  Entity& parked = Place("Parked", {0, 0});
  parked.SetActive(false);
  parked.AddComponent<ProjectileController>();
  EXPECT_EQ(ProjectileBehaviour::LiveCount(world), 2);
}

struct ReportCase {
  const char* name;
  bool hasTarget;
  bool targetListens;
  // The exact log lines expected from one report, in order.
  std::vector<std::string> lines;
  friend void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }
};

class Report : public Projectiles, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(Report, TheReporterLogsTheEventAndPassesItOnlyToAListener) {
  const ReportCase& c = GetParam();
  Entity& watched = Place("Orb", {0, 0});
  auto& reporter = watched.AddComponent<InvisibleReporter>();
  Entity& target = Place("Target", {0, 0});
  if (c.targetListens) target.AddComponent<ProjectileController>();
  if (c.hasTarget) reporter.targetReport = &target;
  const Ref<Entity> listener(target);
  // The log may already hold lines from the setup, so only those added after this point are
  // compared.
  const std::size_t before = log.size();
  reporter.OnBecameInvisible();
  Step();
  EXPECT_EQ(std::vector<std::string>(log.begin() + static_cast<long>(before), log.end()), c.lines);
  // The listening target is itself a projectile, so receiving the report ends it; the step above
  // lets that removal take effect. In the other cases the target must survive.
  EXPECT_EQ(Alive(listener), !(c.hasTarget && c.targetListens));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Report,
    ::testing::Values(ReportCase{"NoTarget", false, false, {"OnBecameInvisible Orb"}},
                      ReportCase{"DeafTarget", true, false, {"OnBecameInvisible Orb", "imp null"}},
                      ReportCase{"Projectile", true, true, {"OnBecameInvisible Orb", "OnInvisible", "OnInvisible HH"}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
