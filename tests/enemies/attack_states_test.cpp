/*
 * Runs projectile attack states on a boss in explicit time steps and checks when shots appear,
 * where they head and when the enemy counts the state as finished. A test adds a state with its
 * fields set, enters it, which notes the clock, then steps the world and gathers the projectiles
 * that are new since the last look. The record of seen projectiles lasts for the whole test, so
 * gathering uses up what it returns. A pattern that has run its course ends the state either after
 * a fixed exit time or once the scene holds no more projectiles.
 */
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "EnemyFixture.h"
#include "enemies/BulletRainState.h"
#include "enemies/ProjectileBehaviour.h"
#include "enemies/attacks/AlienBossCircularBulletRainState.h"
#include "enemies/attacks/AlienBossLaunchFireWaveState.h"
#include "enemies/attacks/DraculaBossCircularBulletRainState.h"
#include "enemies/attacks/HeadBossLaunchFireChaserState.h"

using namespace engine;

namespace {

class Attack : public EnemyTest {
 protected:
  // The pinned Guy stands 40 units to the left of the boss. The pivot is a child of the boss and
  // so turns and moves with it. The boss is awakened only after its components are in place.
  Attack() {
    SpawnGuy({-40, 0});
    Entity& e = Place("Boss", {0, 0});
    boss = &e.AddComponent<ProbeEnemy>();
    idle = &e.AddComponent<StateA>();
    pivot = &world.CreateEntity("Pivot", &e);
    pivot->transform().SetLocalPosition({1, 2, 0});
    boss->AwakeEnemy();
    Step();
  }
  /// A state of class T on the boss, firing the real enemy projectile from the pivot.
  template <class T>
  T& AddState(const nlohmann::json& fields = nlohmann::json::object()) {
    T& state = boss->entity().AddComponent<T>();
    // The real projectile goes in first, so a firePrefab among the test's own fields replaces it.
    // Any error the field reader collects fails the test.
    SetFields(state, {{"firePrefab", "Enemies/Projectile"}});
    SetFields(state, fields);
    // Set on every state added here, so a test that wants no pivot must clear it after this call.
    state.pivot = pivot;
    return state;
  }
  /// Enters `state` and notes when.
  void Enter(EnemyState& state) {
    boss->ExecuteState(&state);
    entered = world.clock().time;
  }
  double SinceEntry() const { return world.clock().time - entered; }

  /// Projectiles that appeared in this frame, in creation order.
  std::vector<ProjectileBehaviour*> NewProjectiles() {
    std::vector<ProjectileBehaviour*> out;
    for (ProjectileBehaviour* p : world.FindObjectsOfType<ProjectileBehaviour>()) {
      // insert reports true only for an id not met before, so a second call in the same frame
      // returns an empty list. Tests also rely on this to mark earlier shots as seen before
      // looking for later ones.
      if (seen.insert(p->GetInstanceID()).second) out.push_back(p);
    }
    return out;
  }
  /// The heading of a launched projectile in degrees, in [0, 360).
  static float Heading(const ProjectileBehaviour& p) {
    const float z = p.transform().eulerAngles().z;
    // A turn of -60 degrees reads as 300, so headings can be compared with angles counted up from
    // zero.
    return z < 0 ? z + 360 : z;
  }
  void DestroyAllProjectiles() {
    for (ProjectileBehaviour* p : world.FindObjectsOfType<ProjectileBehaviour>()) world.Destroy(p->entity());
  }

  ProbeEnemy* boss = nullptr;
  StateA* idle = nullptr;
  Entity* pivot = nullptr;
  double entered = 0;
  // Holds instance ids rather than addresses, since a later projectile could be given the address
  // of a destroyed one.
  std::set<int> seen;
};

TEST_F(Attack, ARayWithTheDefaultsFiresAtItsTimesThenWaitsForAClearScene) {
  auto& rain = AddState<BulletRainState>();
  Enter(rain);
  std::vector<double> shots;
  while (SinceEntry() < 2.0) {
    Step();
    for (std::size_t i = 0; i < NewProjectiles().size(); ++i) shots.push_back(SinceEntry());
  }
  ASSERT_EQ(shots.size(), 4u);
  // Two rounds of two shots: 0.3 s of delay before the first, 0.3 s after each shot and another
  // 0.3 s after each round. The second round therefore starts at 0.6 + 0.3 + 0.3 = 1.2 s.
  const double expected[] = {0.3, 0.6, 1.2, 1.5};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(shots[i], expected[i], kDt) << i;
  EXPECT_FALSE(rain.checkNumberOfProjectiles);
  // The pattern runs out at 1.5 + 0.3 + 0.3 = 2.1 s. The loop above stopped at about 2.0 s, before
  // the flag is raised, and this step goes just past it.
  StepSeconds(0.15);
  EXPECT_TRUE(rain.checkNumberOfProjectiles);
  EXPECT_EQ(rain.projectilesNumber, 4);
  EXPECT_FALSE(boss->CurrentStateFinished());

  // Another enemy's shot keeps the scene busy.
  DestroyAllProjectiles();
  Entity* stray = world.Instantiate("Enemies/ChaserProjectile", {30, 30, 0});
  // The delayed destroy leaves the stray as the only projectile for half a second, so the first
  // check below sees a busy scene and the second a clear one.
  world.Destroy(*stray, 0.5f);
  Step();
  EXPECT_FALSE(boss->CurrentStateFinished());
  StepSeconds(0.5);
  EXPECT_TRUE(boss->StateFinished<BulletRainState>());
  EXPECT_EQ(rain.projectilesNumber, 0);
}

TEST_F(Attack, ARayAimsAlongThePivotAndFiresFromIt) {
  // A quarter turn about z takes the aim from (1, 0) to (0, 1). The shot then keeps the pivot's x
  // of 1 and climbs 6 units in one second, so shootForce acts as a speed.
  pivot->transform().SetLocalEulerAngles({0, 0, 90});
  auto& rain = AddState<BulletRainState>({{"shootForce", 6}, {"shootRounds", 1}, {"shootsPerRound", 1}});
  Enter(rain);
  ProjectileBehaviour* shot = nullptr;
  StepUntil([&] {
    auto fresh = NewProjectiles();
    if (!fresh.empty()) shot = fresh.front();
    return shot != nullptr;
  });
  ASSERT_NE(shot, nullptr);
  EXPECT_NEAR(rain.direction.x, 0, 1e-5f);
  EXPECT_NEAR(rain.direction.y, 1, 1e-5f);
  const Vec2 start = Pos(shot->entity());
  EXPECT_NEAR(start.x, 1, 1e-4f);
  StepSeconds(1);
  EXPECT_NEAR(Pos(shot->entity()).y - start.y, 6, 1e-3f);
}

TEST_F(Attack, WithoutAPivotTheEnemyItselfAimsAndFires) {
  boss->transform().SetLocalEulerAngles({0, 0, 180});
  auto& rain = AddState<BulletRainState>({{"shootRounds", 1}, {"shootsPerRound", 1}});
  // Only the boss's own half turn is left to give the aim: the shot heads to 180 degrees and flies
  // into negative x from the origin.
  rain.pivot = nullptr;
  Enter(rain);
  StepSeconds(0.35);
  const auto shots = NewProjectiles();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_NEAR(Heading(*shots[0]), 180, 1e-3f);
  EXPECT_LT(Pos(shots[0]->entity()).x, 0);
}

TEST_F(Attack, AFixedExitTimeFinishesThatLongAfterTheLastRound) {
  auto& rain = AddState<BulletRainState>({{"stateExitTime", 1}, {"shootRounds", 1}, {"shootsPerRound", 1}});
  Enter(rain);
  // 0.3 delay, the shot, 0.3 after it, 0.3 after the round, then 1 s.
  const int frames = StepUntil([&] { return boss->CurrentStateFinished(); });
  EXPECT_NEAR(frames * kDt, 1.9, 2 * kDt);
  // With an exit time set, the state does not go on to count projectiles, so the flag stays down.
  EXPECT_FALSE(rain.checkNumberOfProjectiles);
}

// One ring pattern: expected holds a list for each round, with headings in the order the shots
// were created. PrintTo makes a failing test show the case's name instead of its raw bytes.
struct CircleCase {
  const char* name;
  int perRound;
  int rounds;
  float pivotDegrees;
  std::vector<std::vector<float>> expected;
  friend void PrintTo(const CircleCase& c, std::ostream* os) { *os << c.name; }
};

class Circle : public Attack, public ::testing::WithParamInterface<CircleCase> {};

// A round starts at the pivot's angle and steps by 360 / perRound while the angle stays below 360;
// each later round starts 10 degrees further on. Four shots from 300 degrees give only 300, as 300
// + 90 is already past the full turn, and the next round gives only 310.
TEST_P(Circle, EachRoundFiresFromItsStartAngleUpToButNotPastAFullTurn) {
  const CircleCase& c = GetParam();
  pivot->transform().SetLocalEulerAngles({0, 0, c.pivotDegrees});
  // No wait between shots: each round is one frame, half a second apart.
  auto& rain = AddState<BulletRainState>({{"shootShape", "Circle"},
                                          {"shootsPerRound", c.perRound},
                                          {"shootRounds", c.rounds},
                                          {"delayBetweenShoots", 0},
                                          {"shootRoundDelay", 0.5},
                                          {"stateExitTime", 0.2}});
  Enter(rain);
  std::vector<std::vector<float>> fired;
  // Each frame with new shots is stored as one round, which holds only because the shots of a
  // round share a frame and the round delay keeps rounds apart.
  StepUntil([&] {
    std::vector<float> round;
    for (ProjectileBehaviour* p : NewProjectiles()) round.push_back(Heading(*p));
    if (!round.empty()) fired.push_back(round);
    return boss->CurrentStateFinished();
  });
  // The sizes are asserted, not just expected, because the loops below index both lists with the
  // same counters.
  ASSERT_EQ(fired.size(), c.expected.size());
  for (std::size_t r = 0; r < fired.size(); ++r) {
    ASSERT_EQ(fired[r].size(), c.expected[r].size()) << "round " << r;
    for (std::size_t i = 0; i < fired[r].size(); ++i) EXPECT_NEAR(fired[r][i], c.expected[r][i], 1e-3f) << r << "/" << i;
  }
}

// From 10 this gives 10, 55 and so on up to 325: eight angles, with 360 itself left out.
std::vector<float> Every45From(float start) {
  std::vector<float> out;
  for (float a = start; a < 360; a += 45) out.push_back(a);
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Circle,
    ::testing::Values(CircleCase{"EightFromZero", 8, 3, 0, {Every45From(0), Every45From(10), Every45From(20)}},
                      CircleCase{"FourFromThreeHundred", 4, 2, 300, {{300}, {310}}},
                      CircleCase{"NonePerRoundFiresOneAtTheStart", 0, 2, 30, {{30}, {40}}},
                      CircleCase{"NoRounds", 8, 0, 0, {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Attack, ACircleWithANegativeCountIsReportedFiresNothingAndStillFinishes) {
  // Files cannot hold a negative count; code still may.
  auto& rain = AddState<BulletRainState>({{"shootShape", "Circle"}, {"delayBetweenShoots", 0}});
  rain.shootsPerRound = -4;
  Enter(rain);
  const int frames = StepUntil([&] { return boss->CurrentStateFinished(); }, 300);
  EXPECT_GT(frames, 0);
  EXPECT_TRUE(NewProjectiles().empty());
  EXPECT_TRUE(Logged("Boss: BulletRainState field 'shootsPerRound' is -4"));
}

TEST_F(Attack, ACircleStartsAgainFromThePivotWhenReEntered) {
  auto& rain = AddState<BulletRainState>({{"shootShape", "Circle"}, {"shootsPerRound", 2}, {"shootRounds", 1},
                                          {"delayBetweenShoots", 0}});
  Enter(rain);
  StepSeconds(0.4);
  // This look also marks the first two shots as seen, so the later one returns only those of the
  // second entry.
  ASSERT_EQ(NewProjectiles().size(), 2u);
  pivot->transform().SetLocalEulerAngles({0, 0, 90});
  // Entering the state again while it is current restarts the pattern and reads the pivot afresh:
  // two shots 180 degrees apart now start at 90, not at an angle left over from the first run.
  Enter(rain);
  StepSeconds(0.4);
  const auto again = NewProjectiles();
  ASSERT_EQ(again.size(), 2u);
  EXPECT_NEAR(Heading(*again[0]), 90, 1e-3f);
  EXPECT_NEAR(Heading(*again[1]), 270, 1e-3f);
}

TEST_F(Attack, AConeFiresNothingAndNeverFinishes) {
  auto& rain = AddState<BulletRainState>({{"shootShape", "Cone"}});
  Enter(rain);
  // More than twice the 2.1 s that a default ray needs to run out, so a late shot or a late finish
  // would show.
  StepSeconds(5);
  EXPECT_TRUE(NewProjectiles().empty());
  EXPECT_FALSE(rain.checkNumberOfProjectiles);
  EXPECT_FALSE(boss->CurrentStateFinished());
}

TEST_F(Attack, LeavingTheStateStopsItsPatternWhileFiredProjectilesFlyOn) {
  auto& rain = AddState<BulletRainState>();
  Enter(rain);
  // Just past the first shot at 0.3 s and before the second, due at 0.6 s, which must not come
  // once the state is left.
  StepSeconds(0.35);
  const auto first = NewProjectiles();
  ASSERT_EQ(first.size(), 1u);
  const Ref<Entity> flying(first[0]->entity());
  const Vec2 at = Pos(*flying);
  boss->ExecuteState(idle);
  StepSeconds(2);
  EXPECT_TRUE(NewProjectiles().empty());
  ASSERT_TRUE(Alive(flying));
  // 24 units in 2 s: the shot keeps its default speed of 12 after its state has ended.
  EXPECT_NEAR(glm::distance(Pos(*flying), at), 24, 0.01f);
  EXPECT_FALSE(rain.checkNumberOfProjectiles);
}

TEST_F(Attack, ATemplateThatLaunchesNothingIsReportedAndThePatternGoesOn) {
  auto& rain = AddState<BulletRainState>({{"firePrefab", "FX/BigExplosion"}});
  Enter(rain);
  // Past the 2.1 s at which the default pattern runs out, so the flag is up although no shot ever
  // flew. One more step then lets the state finish, as there is nothing to wait for.
  StepSeconds(2.2);
  EXPECT_TRUE(Logged("Boss: BulletRainState field 'firePrefab': \"FX/BigExplosion\" has no ProjectileBehaviour"));
  EXPECT_EQ(world.FindByPath("BigExplosion"), nullptr);  // the useless instances are cleared away
  EXPECT_TRUE(rain.checkNumberOfProjectiles);
  Step();
  EXPECT_TRUE(boss->CurrentStateFinished());
}

TEST_F(Attack, ARoundWithNoDelayFiresAtMostItsBoundInAFrameAndSaysSo) {
  auto& rain = AddState<BulletRainState>({{"shootsPerRound", 1000}, {"shootRounds", 2}, {"shootRoundDelay", 0.5},
                                          {"delayBetweenShoots", 0}});
  Enter(rain);
  std::vector<std::size_t> perFrame;
  // Sixty frames are one second, enough for both rounds: the first fires at 0.3 s, the second at
  // 0.3 + 0.5 = 0.8 s. Shots beyond the bound are dropped, not carried into the next frame, or
  // perFrame would hold more entries.
  for (int frame = 0; frame < 60; ++frame) {
    Step();
    if (const std::size_t n = NewProjectiles().size()) perFrame.push_back(n);
  }
  const std::size_t bound = ProjectileAttackState::kMaxShotsPerFrame;
  EXPECT_EQ(perFrame, (std::vector<std::size_t>{bound, bound})) << "each round's frame, cut at the bound";
  const std::string says = "fires more than 256 projectiles in one frame";
  int said = 0;
  for (const std::string& line : log) said += line.find(says) != std::string::npos ? 1 : 0;
  EXPECT_EQ(said, 2) << "once in each frame that reaches it";
}

TEST_F(Attack, AnEmptyTemplateFiresNothingAndThePatternGoesOn) {
  auto& rain = AddState<BulletRainState>({{"firePrefab", ""}, {"stateExitTime", 0.1}});
  // Taken after the state is set up, so the last check covers only lines logged while the pattern
  // runs.
  const std::size_t lines = log.size();
  Enter(rain);
  EXPECT_GT(StepUntil([&] { return boss->CurrentStateFinished(); }, 300), 0);
  EXPECT_TRUE(NewProjectiles().empty());
  EXPECT_EQ(log.size(), lines);
}

TEST_F(Attack, ASingleShotFliesLeftAndTheStateFinishesTwiceItsExitTimeAfterIt) {
  pivot->transform().SetLocalEulerAngles({0, 0, 90});  // ignored: the shot always goes left
  auto& shoot = AddState<AlienBoss::LaunchFireWaveState>({{"stateExitTime", 1}, {"shootForce", 5}});
  Enter(shoot);
  ProjectileBehaviour* shot = nullptr;
  StepUntil([&] {
    auto fresh = NewProjectiles();
    if (!fresh.empty()) shot = fresh.front();
    return shot != nullptr;
  });
  ASSERT_NE(shot, nullptr);
  const double firedAt = SinceEntry();
  EXPECT_NEAR(firedAt, 0.3, kDt);
  const Vec2 start = Pos(shot->entity());
  StepSeconds(1);
  EXPECT_NEAR(Pos(shot->entity()).x - start.x, -5, 1e-3f);
  EXPECT_FALSE(boss->CurrentStateFinished());  // one exit time after the shot is not enough
  const int frames = StepUntil([&] { return boss->StateFinished<OneShootState>(); });
  // The exit time of 1 s counts twice, giving 2 s from the shot. The state is matched through its
  // base class OneShootState.
  EXPECT_NEAR(SinceEntry() - firedAt, 2, 2 * kDt);
  EXPECT_GT(frames, 0);
}

TEST_F(Attack, ASingleShotWithoutExitTimeWaitsForTheSceneToClear) {
  auto& shoot = AddState<AlienBoss::LaunchFireWaveState>({{"projectileAliveDuration", 0.5}});
  Enter(shoot);
  const int frames = StepUntil([&] { return boss->CurrentStateFinished(); });
  // 0.3 s to the shot, whose lifetime of 0.5 s ends it before the template's own.
  EXPECT_NEAR(frames * kDt, 0.8, 3 * kDt);
  EXPECT_TRUE(shoot.checkNumberOfProjectiles);
}

// Two of the states share the short name CircularBulletRainState and sit on the same enemy. A
// query by the base class matches either, while a query or an order by the exact class must not
// pick the other boss's.
TEST_F(Attack, TheBossAttacksAreClassesOfTheirOwnThatMatchTheirBase) {
  auto& dracula = AddState<DraculaBoss::CircularBulletRainState>();
  auto& alien = AddState<AlienBoss::CircularBulletRainState>();
  auto& chaser = AddState<HeadBoss::LaunchFireChaserState>();
  boss->ExecuteState(&dracula);
  EXPECT_TRUE(boss->CurrentStateIs<BulletRainState>());
  EXPECT_FALSE(boss->CurrentStateIs<AlienBoss::CircularBulletRainState>());
  boss->ExecuteState<AlienBoss::CircularBulletRainState>();
  EXPECT_EQ(boss->currentState.get(), &alien);
  boss->ExecuteState<HeadBoss::LaunchFireChaserState>();
  EXPECT_EQ(boss->currentState.get(), &chaser);
  EXPECT_FALSE(boss->CurrentStateIs<OneShootState>());
}

// insert gives false for a name already taken, so two classes registered under one name fail here.
// The ring attacks are registered with their boss's prefix, while LaunchFireWaveState is found by
// its bare name. The casts prove that each prefixed name creates its own class.
TEST(ComponentNames, AreUniqueAndNameBothRingAttacksApart) {
  std::set<std::string> names;
  for (const TypeInfo* t : TypeRegistry::All()) EXPECT_TRUE(names.insert(t->name).second) << t->name;
  const TypeInfo* dracula = TypeRegistry::Find("DraculaBoss::CircularBulletRainState");
  const TypeInfo* alien = TypeRegistry::Find("AlienBoss::CircularBulletRainState");
  ASSERT_NE(dracula, nullptr);
  ASSERT_NE(alien, nullptr);
  EXPECT_NE(dynamic_cast<DraculaBoss::CircularBulletRainState*>(dracula->create().get()), nullptr);
  EXPECT_NE(dynamic_cast<AlienBoss::CircularBulletRainState*>(alien->create().get()), nullptr);
  EXPECT_NE(TypeRegistry::Find("SkeletonWalkState"), nullptr);
  EXPECT_NE(TypeRegistry::Find("LaunchFireWaveState"), nullptr);
}

}  // namespace
