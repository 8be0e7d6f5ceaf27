/*
 * Tests how an enemy wakes, runs its states, takes damage, dies and falls dormant again. MakeEnemy
 * builds a probe enemy with one or two states and a Guy, and Touch calls the trigger handler
 * directly, so no colliders are involved. A contact makes the enemy active at once, and it becomes
 * awake on a later frame when its delay has run out. A state can be entered while the enemy
 * sleeps, but is updated only once it is awake. The states write to one shared journal, which
 * shows the order of exits and entries.
 */
#include <set>

#include "EnemyFixture.h"
#include "engine/render/Animator.h"
#include "player/AnimatorController.h"

using namespace engine;

namespace {

class StateMachine : public EnemyTest {
 protected:
  /// An enemy with the given states, in that component order, with a Guy in the world.
  ProbeEnemy& MakeEnemy(float awakeDelay = 0, bool withB = true) {
    guy = &SpawnGuy({-20, 0});
    Entity& e = Place("Ghoul", {0, 0});
    enemy = &e.AddComponent<ProbeEnemy>();
    // Setting the delay after the component exists is early enough here, because it is not used
    // until a contact starts the wake-up.
    enemy->awakeDelay = awakeDelay;
    a = &e.AddComponent<StateA>();
    a->journal = &journal;
    a->label = "A";
    // Without B the pointer stays null, so a test that asks for a single state must not use b.
    if (withB) {
      b = &e.AddComponent<StateB>();
      b->journal = &journal;
      b->label = "B";
    }
    return *enemy;
  }
  void Touch(Entity& other) { enemy->OnTriggerBegin(other); }
  /// Frames from now until the enemy is awake.
  int FramesToWake() {
    // Gives up after 600 frames, so an enemy that never wakes fails the test instead of hanging
    // it.
    return StepUntil([&] { return enemy->enemyIsAwake; }, 600);
  }

  Entity* guy = nullptr;
  ProbeEnemy* enemy = nullptr;
  StateA* a = nullptr;
  StateB* b = nullptr;
  std::vector<std::string> journal;
};

TEST_F(StateMachine, ZeroDelayWakesOnTheFrameAfterTheContactNotWithinIt) {
  MakeEnemy(0);
  Step();
  Touch(*guy);
  EXPECT_TRUE(enemy->enemyIsActive);
  EXPECT_FALSE(enemy->enemyIsAwake);
  EXPECT_EQ(enemy->awakenings, 0);
  Step();
  EXPECT_TRUE(enemy->enemyIsAwake);
  EXPECT_EQ(enemy->awakenings, 1);
}

TEST_F(StateMachine, WakesAfterItsDelayAndASecondContactDoesNotRestartIt) {
  MakeEnemy(0.5f);
  Touch(*guy);
  StepSeconds(0.3);
  Touch(*guy);  // the Guy steps out and in again during the delay
  EXPECT_FALSE(enemy->enemyIsAwake);
  const int frames = FramesToWake();
  // At 60 frames a second the remaining 0.2 s is 12 frames; a restarted delay would take 30.
  EXPECT_NEAR(frames, 12, 1);  // the remaining 0.2 s, not a fresh 0.5 s
  // Runs well past 0.8 s, when a second wake-up started by the second contact would have come due.
  Step(60);
  EXPECT_EQ(enemy->awakenings, 1);
}

TEST_F(StateMachine, OnlyTheGuyWakesIt) {
  MakeEnemy(0);
  Entity& crate = Place("Crate", {1, 0});
  crate.SetTag("Ground");
  Touch(crate);
  Step(30);
  EXPECT_FALSE(enemy->enemyIsActive);
  EXPECT_FALSE(enemy->enemyIsAwake);
}

TEST_F(StateMachine, PlacedActiveItWakesAfterItsDelayWithoutAnyContact) {
  // Nobody touches the sentinel, but a Guy must still exist: an awake enemy goes dormant when
  // there is none.
  SpawnGuy({-20, 0});
  Entity& e = Place("Sentinel", {0, 0});
  e.SetActive(false);  // creation hooks wait for activation, so the fields are set first, as a scene sets them
  auto& sentinel = e.AddComponent<ProbeEnemy>();
  sentinel.enemyIsActive = true;
  sentinel.awakeDelay = 0.25f;
  e.SetActive(true);
  EXPECT_FALSE(sentinel.enemyIsAwake);
  const int frames = StepUntil([&] { return sentinel.enemyIsAwake; }, 120);
  EXPECT_NEAR(frames, 15, 1);
  EXPECT_EQ(sentinel.awakenings, 1);
}

TEST_F(StateMachine, RunningUpdatesTheCurrentStateThenTheEnemyEveryFrame) {
  MakeEnemy(0);
  enemy->ExecuteState(a);
  Step(5);
  EXPECT_EQ(a->updates, 0);  // asleep: nothing runs
  EXPECT_EQ(enemy->updates, 0);
  Touch(*guy);
  Step();  // the frame the wake-up resumes: its updates came before it
  Step(10);
  EXPECT_EQ(a->updates, 10);
  EXPECT_EQ(enemy->updates, 10);
  // B is attached to the same enemy but is not current, so it gets no updates.
  EXPECT_EQ(b->updates, 0);
}

struct DamageCase {
  int health;
  std::vector<int> hits;
  /// Index of the hit that kills, or -1.
  int killingHit;
  friend void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << "health " << c.health << ", " << c.hits.size() << " hits";
  }
};

class Damage : public StateMachine, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(Damage, HealthRunsDownAndTheEnemyDiesOnceAtZeroOrBelow) {
  const DamageCase& c = GetParam();
  MakeEnemy();
  enemy->health = c.health;
  const Ref<Entity> body(enemy->entity());
  for (std::size_t i = 0; i < c.hits.size(); ++i) {
    enemy->TakeDamage(c.hits[i]);
    // From the killing hit onwards the count has to stay at 1, so hits after death are checked as
    // well.
    EXPECT_EQ(enemy->deaths, c.killingHit >= 0 && static_cast<int>(i) >= c.killingHit ? 1 : 0) << "after hit " << i;
  }
  // Destruction takes effect during a step, so the handle is read only after one.
  Step();
  EXPECT_EQ(body.get() == nullptr, c.killingHit >= 0);
}

// In the first case 2 - 3 falls below zero and still kills. In the last, a hit of -1 raises health
// from 2 to 3, so the hit of 2 leaves 1 and the enemy lives; were the negative hit ignored, it
// would die at 0.
INSTANTIATE_TEST_SUITE_P(Cases, Damage,
                         ::testing::Values(DamageCase{2, {3}, 0}, DamageCase{2, {1, 1}, 1}, DamageCase{3, {1, 1}, -1},
                                           DamageCase{1, {1, 1, 1}, 0},  // a dying enemy ignores further hits
                                           DamageCase{2, {-1, 2}, -1}));

TEST_F(StateMachine, ByDefaultADeadEnemyLeavesItsEffectWhereItDiedAndGoes) {
  MakeEnemy();
  enemy->dieEffect.Assign("Enemies/DeathPuff", world);
  enemy->transform().SetLocalPosition({3, 4, 0});
  enemy->ExecuteState(a);
  const Ref<Entity> body(enemy->entity());
  // Health is left at its default of 1, so a single hit kills.
  enemy->TakeDamage(1);
  EXPECT_TRUE(enemy->enemyIsDead);
  Entity* puff = world.FindByPath("DeathPuff");
  ASSERT_NE(puff, nullptr);
  EXPECT_EQ(Pos(*puff), Vec2(3, 4));
  EXPECT_EQ(journal.back(), "enter A");  // destruction exits no state
  Step();
  EXPECT_EQ(body.get(), nullptr);
}

TEST_F(StateMachine, ADeadEnemyStopsActingAndIgnoresFurtherHits) {
  MakeEnemy();
  // With its body kept, the dead enemy can still be stepped and hit, which the checks below need.
  enemy->keepsBody = true;
  enemy->ExecuteState(a);
  Touch(*guy);
  Step(3);
  const int updates = a->updates;
  enemy->TakeDamage(1);
  Step(5);
  EXPECT_EQ(a->updates, updates);
  // State and enemy are each updated once per awake frame, so one saved number serves for both.
  EXPECT_EQ(enemy->updates, updates);
  enemy->TakeDamage(1);
  EXPECT_EQ(enemy->deaths, 1);
  // The second hit is dropped before it touches health, which would otherwise read -1.
  EXPECT_EQ(enemy->health, 0);
}

TEST_F(StateMachine, RandomExceptCurrentAlternatesBetweenTwoStates) {
  MakeEnemy();
  enemy->ExecuteState(a);
  for (int i = 0; i < 20; ++i) {
    enemy->ExecuteRandomStateExecptCurrent();
    // Starting from A, even picks must land on B and odd ones on A. The cast gives both branches a
    // common type, since A and B are different classes.
    EXPECT_EQ(enemy->currentState.get(), i % 2 ? static_cast<EnemyState*>(a) : b) << i;
  }
}

TEST_F(StateMachine, RandomExceptCurrentWithASingleCurrentStateDoesNothing) {
  MakeEnemy(0, false);
  enemy->ExecuteState(a);
  // Entering a state clears the finished flag, so a flag still set at the end proves that A was
  // not quietly entered again.
  enemy->StateFinished();
  journal.clear();
  enemy->ExecuteRandomStateExecptCurrent();
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(enemy->currentState.get(), a);
  EXPECT_TRUE(enemy->CurrentStateFinished());
}

TEST_F(StateMachine, RandomStateMayPickTheCurrentOneAndReachesEveryState) {
  MakeEnemy();
  enemy->ExecuteState(a);
  std::set<EnemyState*> picked;
  int reentries = 0;
  for (int i = 0; i < 200; ++i) {
    EnemyState* before = enemy->currentState.get();
    enemy->ExecuteRandomState();
    picked.insert(enemy->currentState.get());
    reentries += enemy->currentState.get() == before;
  }
  // With two states a fair pick repeats the current one about 100 times in 200. The bounds of 50
  // and 150 lie some seven standard deviations away, so chance alone will hardly break them.
  EXPECT_EQ(picked.size(), 2u);
  EXPECT_GT(reentries, 50);  // about half of the picks
  EXPECT_LT(reentries, 150);
}

TEST_F(StateMachine, DefaultIsTheFirstMarkedStateOrElseTheFirstState) {
  MakeEnemy();
  enemy->ExecuteDefaultState();
  EXPECT_EQ(enemy->currentState.get(), a);
  // B comes second in component order, so it can win only through its mark.
  b->SetInitialState(true);
  enemy->ExecuteDefaultState();
  EXPECT_EQ(enemy->currentState.get(), b);
}

TEST_F(StateMachine, SelectionWithoutStatesDoesNothing) {
  auto& lone = Place("Lone", {0, 0}).AddComponent<ProbeEnemy>();
  lone.ExecuteDefaultState();
  lone.ExecuteRandomState();
  lone.ExecuteRandomStateExecptCurrent();
  EXPECT_EQ(lone.currentState.get(), nullptr);
  EXPECT_TRUE(log.empty());
}

TEST_F(StateMachine, EnteringTheCurrentStateExitsAndEntersItAgain) {
  MakeEnemy();
  enemy->ExecuteState(a);
  enemy->StateFinished();
  journal.clear();
  a->ExecuteState();  // the state's own entry point
  EXPECT_EQ(journal, (std::vector<std::string>{"exit A", "enter A"}));
  // The state is not yet marked as current while it is being entered; the mark is on once the call
  // returns.
  EXPECT_FALSE(a->currentDuringEnter);
  EXPECT_TRUE(a->IsCurrentState());
  EXPECT_FALSE(enemy->CurrentStateFinished());
}

TEST_F(StateMachine, SwitchingKeepsOneCurrentStateAndClearsTheFinishedFlag) {
  MakeEnemy();
  enemy->ExecuteState(a);
  enemy->StateFinished();
  // Without a type, StateFinished sets the flag; with one, it asks whether the current state is of
  // that type and has finished.
  EXPECT_TRUE(enemy->StateFinished<StateA>());
  EXPECT_FALSE(enemy->StateFinished<StateB>());
  enemy->ExecuteState(b);
  EXPECT_FALSE(a->isCurrentState);
  EXPECT_TRUE(b->isCurrentState);
  EXPECT_TRUE(enemy->CurrentStateIs<StateB>());
  EXPECT_TRUE(enemy->CurrentStateIs<JournalState>());  // a base class matches too
  EXPECT_FALSE(enemy->CurrentStateIs<StateA>());
  EXPECT_FALSE(enemy->CurrentStateFinished());
  // A null state is ignored, so the enemy is never left without its current state this way.
  enemy->ExecuteState(nullptr);
  EXPECT_EQ(enemy->currentState.get(), b);
}

TEST_F(StateMachine, EnteringByClassNamesTheStateAndAMissingClassIsLoggedAndChangesNothing) {
  MakeEnemy();
  enemy->entity().SetName("Ghoul");
  b->entity().SetName("Ghoul");
  enemy->ExecuteState<StateB>();
  EXPECT_EQ(enemy->currentState.get(), b);
  // The recorded name is that of the entity holding the state, not the name of the state's class.
  EXPECT_EQ(enemy->currentStateName, "Ghoul");
  enemy->StateFinished();
  enemy->ExecuteState<StateMissing>();
  EXPECT_EQ(log.back(), "COMPONENT StateMissing IS NOT ATTACHED TO Ghoul");
  EXPECT_EQ(enemy->currentState.get(), b);
  EXPECT_TRUE(enemy->CurrentStateFinished());
}

TEST_F(StateMachine, AStateClipPlaysThroughTheAnimatorControllerAndWithoutOneIsStillEntered) {
  MakeEnemy();
  a->animationClip = "Walk";
  enemy->ExecuteState(a);  // no animator controller wired: the clip is skipped
  EXPECT_TRUE(a->isCurrentState);
  Entity& e = enemy->entity();
  auto& animator = e.AddComponent<Animator>();
  Asset<Sprite> frame;
  ASSERT_FALSE(frame.Assign("sprites/enemies.png#skeleton_walk_0", world));
  animator.states = {{"Idle", {frame}, 12, true}, {"Walk", {frame}, 12, true}};
  enemy->animatorController = &e.AddComponent<AnimatorController>();
  // Leaving A first makes the next line a fresh entry, now with the controller wired, and that
  // entry has to start the clip.
  enemy->ExecuteState(b);
  enemy->ExecuteState(a);
  EXPECT_EQ(animator.currentState(), "Walk");
}

TEST_F(StateMachine, EveryAwakeEnemyGoesDormantWhenTheGuyIsDestroyedAndWakesAgainLater) {
  MakeEnemy();
  Entity& other = Place("Second", {5, 0});
  auto& second = other.AddComponent<ProbeEnemy>();
  auto& secondState = other.AddComponent<StateA>();
  enemy->ExecuteState(a);
  second.ExecuteState(&secondState);
  Touch(*guy);
  second.OnTriggerBegin(*guy);
  Step(2);
  ASSERT_TRUE(enemy->enemyIsAwake && second.enemyIsAwake);

  world.Destroy(*guy);
  Step();  // the first after-frame step finds no Guy
  for (ProbeEnemy* e : {enemy, &second}) {
    EXPECT_FALSE(e->enemyIsAwake);
    EXPECT_FALSE(e->enemyIsActive);
  }
  EXPECT_EQ(enemy->currentState.get(), a);  // the state stays set
  const int updates = a->updates;
  // The state is still current, so only the sleeping enemy can be holding its updates back.
  Step(10);
  EXPECT_EQ(a->updates, updates);

  Entity& newGuy = SpawnGuy({-20, 0});
  // A new Guy alone does not wake it; a new contact is needed. Of the two steps below, the first
  // wakes the enemy and the second updates the state it kept, without entering it again.
  enemy->OnTriggerBegin(newGuy);
  Step(2);
  EXPECT_TRUE(enemy->enemyIsAwake);
  EXPECT_EQ(enemy->awakenings, 2);
  EXPECT_GT(a->updates, updates);
}

}  // namespace
