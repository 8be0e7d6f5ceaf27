/*
 * Follows a boss fight from the Guy's arrival to the boss's removal, using a probe boss and a
 * reporter that counts announcements and kills. `OnTriggerBegin` stands for the Guy coming near,
 * `TakeDamage` for his hits, and stepping the world lets the delays and explosions run. A kill is
 * saved within the fatal hit, while the level hears of it after the twentieth explosion's wait,
 * and several tests look at the time in between. The remaining cases set saved records or
 * `GameManager` switches before making the boss, because these decide whether it appears and how
 * much health it wakes with.
 */
#include <cmath>

#include "BossFixture.h"
#include "game/GameManager.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int kFps = 60;

class Fight : public BossTest {
 protected:
  /// A head boss of `health` that explodes in big explosions, woken by the Guy at once.
  ProbeBoss& AwakeBoss(int health = 1) {
    ProbeBoss& boss = MakeBoss<ProbeBoss>({{"finalBossId", "HeadBoss"}, {"health", health}, {"dieEffect", "FX/BigExplosion"}});
    boss.OnTriggerBegin(*guy);
    Step();
    EXPECT_EQ(boss.awakenings, 1);
    return boss;
  }
};

/// When the Guy first comes within the boss's reach, in frames from its making (-1: never), and
/// the frame the fight is announced at (-1: never).
struct Approach {
  // The announcement comes at the later of the arrival and frame 120: arriving at frame 0 gives
  // 120, arriving at frame 300 gives 300.
  const char* what;
  int comesNear;
  int announced;
};
void PrintTo(const Approach& a, std::ostream* os) { *os << a.what; }

class Announcement : public Fight, public ::testing::WithParamInterface<Approach> {};

TEST_P(Announcement, TwoSecondsIntoTheLevelAtTheEarliestOnceTheGuyHasComeTheFightClosesThePortalsForTheBossMusic) {
  const Approach& a = GetParam();
  ProbeBoss& boss = MakeBoss<ProbeBoss>({{"finalBossId", "HeadBoss"}});
  int announcedAt = -1;
  for (int frame = 0; frame < 8 * kFps; ++frame) {
    if (frame == a.comesNear) boss.OnTriggerBegin(*guy);
    // Looks five frames ahead of the expected announcement, at frame 115 or 295. A case without
    // one is checked at frame 420, since -1 - 5 matches no frame.
    if (frame == a.announced - 5 || (a.announced < 0 && frame == 7 * kFps)) {
      EXPECT_EQ(OpenPortals(), 2) << "the way back stays open until the fight";
      EXPECT_EQ(Music(), "audio/music_level.ogg");
    }
    Step();
    // Keeps the first frame only, as `started` stays above zero afterwards.
    if (reporter->started > 0 && announcedAt < 0) announcedAt = frame;
  }
  if (a.announced < 0) {
    EXPECT_EQ(reporter->started, 0);
    return;
  }
  EXPECT_NEAR(announcedAt, a.announced, 2);
  EXPECT_EQ(reporter->started, 1) << "once";
  EXPECT_EQ(OpenPortals(), 0);
  EXPECT_EQ(Music(), "audio/music_boss.ogg");
  EXPECT_TRUE(Logged("currentMusic music_boss"));
}

INSTANTIATE_TEST_SUITE_P(Bosses, Announcement,
                         ::testing::Values(Approach{"NeverNear", -1, -1}, Approach{"NearAtOnce", 0, 2 * kFps},
                                           Approach{"NearAfterALongApproach", 5 * kFps, 5 * kFps}),
                         [](const ::testing::TestParamInfo<Approach>& p) { return std::string(p.param.what); });

TEST_F(Fight, ItBlinksUntilItWakesAndThenStandsFullyVisible) {
  ProbeBoss& boss = MakeBoss<ProbeBoss>({{"finalBossId", "HeadBoss"}, {"awakeDelay", 1.0}});
  AlphaBlinkEffect& blink = *boss.alphaBlinkEffect;
  Step(10);
  EXPECT_TRUE(blink.playBlinkEffect);
  boss.OnTriggerBegin(*guy);
  // Half of the 1 s delay: the boss must still be blinking. The next step goes two frames past the
  // full 60.
  Step(kFps / 2);
  EXPECT_TRUE(blink.playBlinkEffect);
  Step(kFps / 2 + 2);
  EXPECT_EQ(boss.awakenings, 1);
  EXPECT_FALSE(blink.playBlinkEffect);
  EXPECT_FLOAT_EQ(boss.GetComponent<SpriteRenderer>()->color.a, 1.0f);
}

TEST_F(Fight, TheKillIsSavedBeforeTheFirstExplosionAndToldOnlyAfterTheTwentiethExplosionsWait) {
  ProbeBoss& boss = AwakeBoss();
  // Two seconds bring the fight to its announcement, which closes the portals; their reopening can
  // then be tied to the kill.
  Step(2 * kFps);
  ASSERT_EQ(OpenPortals(), 0);
  // The boss is destroyed during this test, so its life is followed through a `Ref` and its
  // position is copied beforehand.
  const Ref<Entity> body(boss.entity());
  const Vec3 at = boss.transform().position();
  const int updatesBefore = boss.updates;
  int updatesSeen = updatesBefore;

  boss.TakeDamage(1);
  // Within the hit itself: the record is on disk and only the first explosion is out.
  EXPECT_TRUE(fs::exists(RecordFile("HeadBoss")));
  EXPECT_TRUE(SavedDead(FinalBossId::HeadBoss));
  EXPECT_EQ(Explosions(), 1);
  EXPECT_TRUE(boss.damageFeedbackEffect->playBlinkEffect);

  int frame = 0;
  int twentieth = -1;
  // The 600 frames are a ceiling that keeps the loop from running on if the boss is not removed.
  while (Alive(body) && frame < 10 * kFps) {
    Step();
    ++frame;
    if (twentieth < 0 && Explosions() == 20) twentieth = frame;
    if (Alive(body)) {
      EXPECT_EQ(OpenPortals(), 0) << "frame " << frame;
      updatesSeen = boss.updates;  // read only while the boss still exists
    }
  }
  ASSERT_FALSE(Alive(body));
  ASSERT_GT(twentieth, 0);
  // The wait after the last explosion also belongs to the destruction: 0.1 s is 6 frames and 0.4 s
  // is 24, with one frame to spare.
  const int afterTwentieth = frame - twentieth;
  EXPECT_GE(afterTwentieth, 6) << "the last wait is at least 0.1 s";
  EXPECT_LE(afterTwentieth, 25) << "and at most 0.4 s";
  EXPECT_GE(frame, 2 * kFps) << "twenty waits of 0.1 s to 0.4 s";
  // Twenty waits of 6 to 24 frames make 120 to 480; the 20 extra allow each wait one more frame.
  EXPECT_LE(frame, 8 * kFps + 20);
  EXPECT_EQ(Explosions(), 20);
  EXPECT_EQ(reporter->killed, 1);
  EXPECT_EQ(OpenPortals(), 2);
  EXPECT_EQ(Music(), "audio/music_level.ogg");
  EXPECT_EQ(updatesSeen, updatesBefore) << "a dying boss chooses no attack";
  for (const auto& [id, p] : explosions) {
    EXPECT_LE(std::abs(p.x - at.x), 1.0f);
    EXPECT_LE(std::abs(p.y - at.y), 1.0f);
  }
}

TEST_F(Fight, HitsWhileItExplodesNeitherRestartNorRepeatTheDestruction) {
  ProbeBoss& boss = AwakeBoss();
  boss.TakeDamage(1);
  Step(kFps / 2);
  // After 30 frames the count lies between 2 and 6: the first explosion comes with the hit and the
  // others 6 to 24 frames apart, so the destruction is well under way.
  const int out = Explosions();
  ASSERT_GT(out, 1);
  ASSERT_LT(out, 20);
  // With the record deleted, a second save would show up as a new file.
  fs::remove(RecordFile("HeadBoss"));
  boss.TakeDamage(1);
  boss.TakeDamage(5);
  EXPECT_EQ(Explosions(), out) << "a restart would set off a first explosion within the hit";
  EXPECT_FALSE(fs::exists(RecordFile("HeadBoss"))) << "nor save again";
  // Longer than the 8 s that twenty waits can take, so a second chain or a second report would
  // have time to show.
  StepSeconds(9);
  EXPECT_EQ(Explosions(), 20);
  EXPECT_EQ(reporter->killed, 1);
}

TEST_F(Fight, WithoutAnExplosionTheWaitsTheKillAndTheRemovalStillHappen) {
  ProbeBoss& boss = MakeBoss<ProbeBoss>({{"finalBossId", "Dracula"}});
  const Ref<Entity> body(boss.entity());
  boss.TakeDamage(1);
  // Five frames are shorter than even a single wait of 0.1 s.
  Step(5);
  EXPECT_TRUE(Alive(body)) << "twenty waits of at least 0.1 s come first";
  // Passes the 8 s maximum. This boss was not woken first, and its kill is still saved and
  // reported.
  StepSeconds(8.5);
  EXPECT_FALSE(Alive(body));
  EXPECT_EQ(reporter->killed, 1);
  EXPECT_TRUE(SavedDead(FinalBossId::Dracula));
}

TEST_F(Fight, IfTheGuyDiesDuringTheExplosionsTheKillStaysSavedButTheLevelIsNotTold) {
  ProbeBoss& boss = AwakeBoss();
  Step(2 * kFps);
  const Ref<Entity> body(boss.entity());
  boss.TakeDamage(1);
  Step(kFps / 2);
  world.Destroy(*guy);
  Step(2);
  // Counted once the Guy is gone; the same number ten seconds later shows that the chain has
  // stopped.
  const int out = Explosions();
  StepSeconds(10);
  EXPECT_EQ(Explosions(), out);
  EXPECT_TRUE(Alive(body));
  EXPECT_EQ(reporter->killed, 0);
  EXPECT_EQ(OpenPortals(), 0);
  // The record was written within the fatal hit, so the Guy's later death does not undo it.
  EXPECT_TRUE(SavedDead(FinalBossId::HeadBoss));
}

struct EasyCase {
  const char* what;
  bool easyBoss;
  bool testMode;
  int placedHealth;
  int damageBeforeWaking;
  int healthAtWaking;
};

void PrintTo(const EasyCase& c, std::ostream* os) { *os << c.what; }

class EasyBosses : public Fight, public ::testing::WithParamInterface<EasyCase> {};

TEST_P(EasyBosses, AnEasyBossWakesWithHealthTwoWhateverItWasPlacedWithOrTookBefore) {
  const EasyCase& c = GetParam();
  GameManager& game = *GameManager::instance();
  // Set before the boss is made and woken, since waking is when the health is replaced.
  game.easyBoss = c.easyBoss;
  game.testMode = c.testMode;
  ProbeBoss& boss = MakeBoss<ProbeBoss>({{"finalBossId", "AlienBoss"}, {"health", c.placedHealth}});
  // Damage before waking counts for a normal boss, 30 - 3 = 27, but an easy one is set to 2
  // regardless.
  boss.TakeDamage(c.damageBeforeWaking);
  boss.OnTriggerBegin(*guy);
  Step();
  ASSERT_EQ(boss.awakenings, 1);
  EXPECT_EQ(boss.health, c.healthAtWaking);
  // Leaves exactly one point of health: 27 - 26 or 2 - 1. The boss must survive this hit without a
  // record and die from the next.
  boss.TakeDamage(c.healthAtWaking - 1);
  EXPECT_FALSE(boss.enemyIsDead);
  EXPECT_FALSE(fs::exists(RecordFile("AlienBoss")));
  boss.TakeDamage(1);
  EXPECT_TRUE(boss.enemyIsDead);
  EXPECT_TRUE(SavedDead(FinalBossId::AlienBoss));
}

// The frail boss takes no early damage, since its single point of health would be gone before it
// could wake; waking raises it from 1 to 2.
INSTANTIATE_TEST_SUITE_P(Bosses, EasyBosses,
                         ::testing::Values(EasyCase{"normal", false, false, 30, 3, 27},
                                           EasyCase{"easy", true, false, 30, 3, 2},
                                           EasyCase{"test mode", false, true, 30, 0, 2},
                                           EasyCase{"easy raises a frail boss", true, false, 1, 0, 2}),
                         [](const ::testing::TestParamInfo<EasyCase>& p) {
                           std::string name = p.param.what;
                           for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

TEST_F(Fight, ABossBeatenInThisSlotIsGoneFromTheStartAndTheLevelStaysAsItWas) {
  SaveDead(FinalBossId::Dracula);
  // The shared counter is used because the boss object, with its own count, is gone after the
  // first frame.
  ProbeBoss::allAwakenings = 0;
  ProbeBoss& boss = MakeBoss<ProbeBoss>({{"finalBossId", "Dracula"}, {"health", 1}, {"dieEffect", "FX/BigExplosion"}});
  const Ref<Entity> body(boss.entity());
  Step();
  EXPECT_FALSE(Alive(body)) << "gone before the Guy comes near";
  // Well past the two seconds after which a fight could be announced.
  StepSeconds(4);
  EXPECT_EQ(ProbeBoss::allAwakenings, 0);
  EXPECT_EQ(Explosions(), 0);
  EXPECT_EQ(reporter->started, 0) << "no fight announced";
  EXPECT_EQ(reporter->killed, 0) << "no kill told";
  EXPECT_EQ(OpenPortals(), 2);
  EXPECT_EQ(Music(), "audio/music_level.ogg");
  EXPECT_FALSE(Logged("currentMusic music_boss"));
}

TEST_F(Fight, ABossPlacedWithoutItsNameIsReported) {
  MakeBoss<ProbeBoss>({{"health", 3}});
  EXPECT_TRUE(Logged("Boss: ProbeBoss field 'finalBossId' is None"));
}

// Records are kept per boss: Dracula's must not remove the head boss, which wakes and is announced
// as usual.
TEST_F(Fight, AnotherBossesRecordDoesNotKeepThisOneAway) {
  SaveDead(FinalBossId::Dracula);
  ProbeBoss& boss = MakeBoss<ProbeBoss>({{"finalBossId", "HeadBoss"}});
  boss.OnTriggerBegin(*guy);
  StepSeconds(2.5);
  EXPECT_EQ(boss.awakenings, 1);
  EXPECT_EQ(reporter->started, 1);
}

/// Which switch brings beaten bosses back.
class Reborn : public Fight, public ::testing::WithParamInterface<bool> {};

TEST_P(Reborn, ABossSavedDeadIsFoughtAgainAndItsKillIsSavedAgain) {
  GameManager& game = *GameManager::instance();
  (GetParam() ? game.testMode : game.rebornBosses) = true;
  // The record has to exist before the boss is made, or there would be no beaten boss to bring
  // back.
  SaveDead(FinalBossId::HeadBoss);
  ProbeBoss& boss = MakeBoss<ProbeBoss>({{"finalBossId", "HeadBoss"}, {"health", 3}});
  boss.OnTriggerBegin(*guy);
  StepSeconds(2.5);
  EXPECT_EQ(boss.awakenings, 1);
  EXPECT_EQ(reporter->started, 1);
  EXPECT_EQ(OpenPortals(), 0);
  // Removes the old record, so that the one found after the hit must come from this kill.
  fs::remove(RecordFile("HeadBoss"));
  // Enough for both switches: the boss has its placed 3 points with `rebornBosses`, and 2 after
  // waking in test mode.
  boss.TakeDamage(3);
  EXPECT_TRUE(SavedDead(FinalBossId::HeadBoss));
  StepSeconds(9);
  EXPECT_EQ(reporter->killed, 1);
  EXPECT_EQ(OpenPortals(), 2);
}

INSTANTIATE_TEST_SUITE_P(Bosses, Reborn, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& p) {
  return p.param ? std::string("TestMode") : std::string("RebornBosses");
});

}  // namespace
