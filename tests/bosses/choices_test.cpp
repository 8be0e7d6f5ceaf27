/*
 * Measures how bosses choose their next attack by finishing the same attack thousands of times and
 * counting what follows. A `ChoiceCase` names a boss, its states, the attack just finished and the
 * expected share of each successor. `Build` assembles the boss from registered type names, and the
 * test then drives it by hand: enter the attack, update, report the end, update again. The choice
 * is made in the update after `StateFinished`, so that order matters. A separate test checks the
 * log lines the alien boss writes as its attacks change.
 */
#include <map>
#include <string>
#include <vector>

#include "BossFixture.h"
#include "enemies/bosses/AlienFinalBossController.h"

using namespace engine;

namespace {

constexpr int kDraws = 4000;
/// Over 4 standard deviations of the rarest share at this many draws.
constexpr double kTolerance = 0.03;

struct ChoiceCase {
  const char* boss;
  std::vector<const char*> states;
  /// The state that has just finished.
  const char* finished;
  /// The share of each next state; those not named never follow.
  std::map<std::string, double> next;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.boss << " after " << c.finished; }

class Choices : public BossTest, public ::testing::WithParamInterface<ChoiceCase> {
 protected:
  /// A boss built from registered class names, the controller first, as a scene lists them.
  FinalBossBehaviour& Build(const char* boss, const std::vector<const char*>& states) {
    Entity& e = world.CreateEntity(boss);
    e.SetActive(false);
    Attach(e, boss);
    for (const char* name : states) Attach(e, name);
    e.SetActive(true);
    return *e.GetComponent<FinalBossBehaviour>();
  }
  // Compares the full type name, namespace included. A missing state is recorded as a failure, and
  // the boss's first state is returned because the function must yield a reference.
  EnemyState& State(const FinalBossBehaviour& boss, const std::string& name) {
    for (EnemyState* s : boss.entity().GetComponents<EnemyState>()) {
      if (s->TypeName() == name) return *s;
    }
    ADD_FAILURE() << "no " << name;
    return *boss.entity().GetComponent<EnemyState>();
  }
  // "none" is not a successor in the cases below, so a boss left without a state fails the check
  // for unexpected followers.
  static std::string Current(const FinalBossBehaviour& boss) {
    return boss.currentState ? boss.currentState->TypeName() : "none";
  }

 private:
  // Returns void because the fatal gtest assertions can only be used in such functions; the
  // assertion stops an unknown name before `create` is called through a null pointer.
  static void Attach(Entity& e, const char* name) {
    const TypeInfo* type = TypeRegistry::Find(name);
    ASSERT_NE(type, nullptr) << name;
    e.Attach(type->create());
  }
};

TEST_P(Choices, AfterEachAttackTheNextIsDrawnWithItsShare) {
  const ChoiceCase& c = GetParam();
  FinalBossBehaviour& boss = Build(c.boss, c.states);
  EnemyState& finished = State(boss, c.finished);
  // A boss with nothing else to choose stays in its finished attack; any change clears the flag.
  const bool stays = c.next.size() == 1 && c.next.begin()->first == c.finished;
  std::map<std::string, int> counts;
  for (int i = 0; i < kDraws; ++i) {
    // Entering the finished attack anew makes each draw start from the same state, whatever the
    // previous draw chose.
    boss.ExecuteState(&finished);
    boss.OnFinalBossUpdate();
    ASSERT_EQ(Current(boss), c.finished) << "nothing changes before the attack has finished";
    boss.StateFinished();
    boss.OnFinalBossUpdate();
    ++counts[Current(boss)];
    ASSERT_EQ(boss.stateFinished, stays);
  }
  // First rule out successors the case does not name, however rare they are; the shares alone
  // would not reveal them.
  for (const auto& [state, n] : counts) {
    ASSERT_TRUE(c.next.contains(state)) << state << " followed " << c.finished << " " << n << " times";
  }
  for (const auto& [state, share] : c.next) {
    // A successor that was not drawn gets a count of 0 from `counts[state]` and so misses its
    // share. For a share of 0.75, 3000 of 4000 draws are expected and 2880 to 3120 accepted.
    EXPECT_NEAR(static_cast<double>(counts[state]) / kDraws, share, kTolerance) << state;
  }
}

const std::vector<const char*> kHead{"FireRainState", "LaunchFireChaserState", "LaunchSpiralBulletsState"};
// The circular rain state carries its namespace because the alien boss and Dracula each have a
// class of that name.
const std::vector<const char*> kAlien{"AlienBoss::CircularBulletRainState", "LaunchFireWaveState", "ThrowSpikesState"};
const std::vector<const char*> kDracula{"DraculaBoss::CircularBulletRainState", "LeftHandShootState",
                                        "RightHandShootState", "SpiralBulletRainState", "MovePlatformsState"};

INSTANTIATE_TEST_SUITE_P(
    Bosses, Choices,
    ::testing::Values(
        ChoiceCase{"HeadBossController", kHead, "FireRainState", {{"FireRainState", 0.75}, {"LaunchFireChaserState", 0.25}}},
        ChoiceCase{"HeadBossController",
                   kHead,
                   "LaunchFireChaserState",
                   {{"LaunchSpiralBulletsState", 0.40}, {"LaunchFireChaserState", 0.24}, {"FireRainState", 0.36}}},
        ChoiceCase{"HeadBossController", kHead, "LaunchSpiralBulletsState",
                   {{"FireRainState", 0.75}, {"LaunchFireChaserState", 0.25}}},
        ChoiceCase{"AlienFinalBossController", kAlien, "ThrowSpikesState",
                   {{"AlienBoss::CircularBulletRainState", 0.75}, {"LaunchFireWaveState", 0.25}}},
        ChoiceCase{"AlienFinalBossController", kAlien, "LaunchFireWaveState",
                   {{"AlienBoss::CircularBulletRainState", 0.75}, {"ThrowSpikesState", 0.25}}},
        ChoiceCase{"AlienFinalBossController", kAlien, "AlienBoss::CircularBulletRainState",
                   {{"LaunchFireWaveState", 0.75}, {"ThrowSpikesState", 0.25}}},
        ChoiceCase{"DraculaController",
                   kDracula,
                   "LeftHandShootState",
                   {{"DraculaBoss::CircularBulletRainState", 0.25},
                    {"RightHandShootState", 0.25},
                    {"SpiralBulletRainState", 0.25},
                    {"MovePlatformsState", 0.25}}},
        ChoiceCase{"DraculaController",
                   kDracula,
                   "MovePlatformsState",
                   {{"DraculaBoss::CircularBulletRainState", 0.25},
                    {"LeftHandShootState", 0.25},
                    {"RightHandShootState", 0.25},
                    {"SpiralBulletRainState", 0.25}}},
        ChoiceCase{"DraculaController", {"LeftHandShootState"}, "LeftHandShootState", {{"LeftHandShootState", 1.0}}},
        ChoiceCase{"HeadBossController",
                   {"FireRainState", "LaunchFireChaserState", "LaunchSpiralBulletsState", "BulletRainState"},
                   "BulletRainState",
                   {{"BulletRainState", 1.0}}}),
    [](const ::testing::TestParamInfo<ChoiceCase>& p) {
      // The number of states keeps names unique: Dracula's `LeftHandShootState` appears once among
      // five states and once alone, giving endings "Of5" and "Of1".
      std::string name = std::string(p.param.boss) + "After" + p.param.finished + "Of" + std::to_string(p.param.states.size());
      // Test names cannot hold colons, so "AlienBoss::" becomes "AlienBoss__".
      for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

TEST_F(BossTest, TheAlienBossNamesEachFinishedAttackInOneLogLinePerChange) {
  Entity& e = world.CreateEntity("AlienBoss");
  e.SetActive(false);
  auto& boss = e.AddComponent<AlienBoss::AlienFinalBossController>();
  for (const char* name : kAlien) e.Attach(TypeRegistry::Find(name)->create());
  e.SetActive(true);
  const auto names = [&] {
    std::vector<std::string> lines;
    for (const std::string& line : log) {
      for (const char* state : kAlien) {
        // Drops the namespace: "AlienBoss::CircularBulletRainState" becomes
        // "CircularBulletRainState". For a name without a colon `rfind` gives `npos`, and adding 1
        // wraps to 0, which keeps the whole name.
        const std::string bare = std::string(state).substr(std::string(state).rfind(':') + 1);
        if (line == bare) lines.push_back(line);
      }
    }
    return lines;
  };
  boss.ExecuteState(e.GetComponents<EnemyState>().front());
  for (int change = 1; change <= 50; ++change) {
    // Read before the change, since `currentState` then points to the next attack.
    const std::string finished = boss.currentState->TypeName();
    boss.OnFinalBossUpdate();
    ASSERT_EQ(names().size(), static_cast<std::size_t>(change - 1)) << "no line while the attack goes on";
    boss.StateFinished();
    boss.OnFinalBossUpdate();
    // The second update after the change must not log the same finished attack again.
    boss.OnFinalBossUpdate();
    const std::vector<std::string> lines = names();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(change));
    EXPECT_EQ(lines.back(), finished.substr(finished.rfind(':') + 1));
  }
}

}  // namespace
