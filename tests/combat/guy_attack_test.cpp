// The Guy's guitar on real physics: the pace of the presses, the shots they fire and his bullet.
#include <set>
#include <string>
#include <vector>

#include "enemies/BulletController.h"
#include "engine/core/World.h"
#include "player/GuyFixture.h"
#include "presentation/AudioManager.h"

using namespace engine;

namespace {

// Helpers for driving the fire button and reading back what came of it. They work on the world,
// the keys and the Guy that GuyTest supplies, so a test calls Spawn() before it uses any helper
// that reaches for `guy`.
class Guitar : public GuyTest {
 protected:
  /// The fire button goes down in the next frame, which runs, and comes up after it.
  void Strum() {
    // The key is released without a frame of its own, so the game first sees it up in whatever
    // frame runs next. Two Strum() calls in a row would therefore leave no frame with the button
    // up between the presses; StrumAfter() puts one there.
    Key(SDL_SCANCODE_X, true);
    Step();
    Key(SDL_SCANCODE_X, false);
  }
  /// A strum `seconds` after the frame of the last one.
  void StrumAfter(double seconds) {
    // One long frame with the button up, then the normal frame inside Strum(), which adds the
    // missing kDt. For 0.05 s at 60 frames a second that is 0.0333 + 0.0167. `seconds` has to be
    // more than kDt, or the long frame would have no length.
    Step(1, static_cast<float>(seconds) - kDt);
    Strum();
  }
  /// The file name of the clip looping for the Guy, or "" when none is.
  std::string LoopingClip() const {
    // Loops are filed under the owner's instance ID written as text, so the number is converted
    // before it is compared.
    const std::string owner = std::to_string(guy->entity().GetInstanceID());
    for (const AudioLoopData& loop : AudioManager::instance()->audioLoops) {
      // An entry counts only while its source exists and is playing. A loop that has stopped but
      // is still listed thus reads as "", the same as no loop.
      if (loop.instanceId == owner && loop.audioSource && loop.audioSource->isPlaying()) {
        return loop.audioSource->clip().path();
      }
    }
    return "";
  }
  std::vector<BulletController*> Bullets() const { return world.FindObjectsOfType<BulletController>(); }
  /// Runs `frames` frames with the fire button down in those where `held(frame)`; the game time
  /// of every new bullet.
  template <class Held>
  std::vector<double> ShotTimes(int frames, Held held) {
    std::vector<double> shots;
    // A bullet stays in the world for many frames, so the IDs already met keep it from being
    // counted again.
    std::set<int> seen;
    for (int frame = 0; frame < frames; ++frame) {
      Key(SDL_SCANCODE_X, held(frame));
      Step();
      for (BulletController* b : Bullets()) {
        // insert().second is true just for an ID that was not in the set. The time is read after
        // the step, so it is the clock of the frame in which the bullet first appeared.
        if (seen.insert(b->GetInstanceID()).second) shots.push_back(world.clock().time);
      }
    }
    return shots;
  }
};

// One gap between two presses and what it must lead to. `state` is the animation after the second
// press, and an empty `loop` means that press counts as one more single strum.
struct PaceCase {
  const char* name;
  double interval;  ///< after a single strum
  const char* state;
  const char* loop;  ///< "" for none
};
void PrintTo(const PaceCase& c, std::ostream* os) { *os << c.name; }

class Pace : public Guitar, public ::testing::WithParamInterface<PaceCase> {};

TEST_P(Pace, TheSecondPressPicksTheLoopAndTheStandingAnimation) {
  const PaceCase& c = GetParam();
  Spawn({0, kFloorTop});
  Step(1, 1.0f);  // long after the start: the first press is a single strum
  Strum();
  EXPECT_EQ(State(), "PlayGuitarSlow");
  EXPECT_FALSE(guy->playLoop);
  EXPECT_EQ(LoopingClip(), "");
  StrumAfter(c.interval);
  // Wrapped in a std::string because comparing two `const char*` would compare addresses, not
  // text.
  const bool rhythm = std::string(c.loop) != "";
  if (rhythm) {
    // The measured gap becomes fireRate. It is checked just for a rhythm; after a gap over 0.4 s
    // the test makes no demand on it.
    EXPECT_NEAR(guy->fireRate, c.interval, 1e-4);
  }
  EXPECT_EQ(State(), c.state);
  EXPECT_EQ(LoopingClip(), c.loop);
  EXPECT_EQ(guy->playLoop, rhythm);
  // checkRate is the opposite of playLoop here: it stays true while the next press may still
  // choose a loop, and goes false once one is running.
  EXPECT_EQ(guy->checkRate, !rhythm);
  EXPECT_TRUE(guy->playerIsPlaying);
}

// The gaps sit a few milliseconds to either side of each limit, not on it, so rounding in the
// frame times cannot tip a case over. Slow appears in two bands: 0.182 and 0.188 lie in the narrow
// one between fast and middle, 0.222 and 0.39 in the wide one above middle.
INSTANTIATE_TEST_SUITE_P(
    Intervals, Pace,
    ::testing::Values(PaceCase{"QuickIsFast", 0.05, "PlayGuitarFast", "audio/guitar_fast.ogg"},
                      PaceCase{"JustUnderPoint18IsFast", 0.175, "PlayGuitarFast", "audio/guitar_fast.ogg"},
                      PaceCase{"Point182IsSlow", 0.182, "PlayGuitarSlow", "audio/guitar_slow.ogg"},
                      PaceCase{"Point188IsSlow", 0.188, "PlayGuitarSlow", "audio/guitar_slow.ogg"},
                      PaceCase{"JustOverPoint19IsMiddle", 0.192, "PlayGuitarMiddle", "audio/guitar_middle.ogg"},
                      PaceCase{"JustUnderPoint22IsMiddle", 0.218, "PlayGuitarMiddle", "audio/guitar_middle.ogg"},
                      PaceCase{"JustOverPoint22IsSlow", 0.222, "PlayGuitarSlow", "audio/guitar_slow.ogg"},
                      PaceCase{"JustUnderPoint4IsSlow", 0.39, "PlayGuitarSlow", "audio/guitar_slow.ogg"},
                      PaceCase{"OverPoint4IsAnotherSingleStrum", 0.45, "PlayGuitarSlow", ""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Guitar, PressesInsideARunningLoopKeepItWithoutRestartingIt) {
  Spawn({0, kFloorTop});
  Step(1, 1.0f);
  Strum();
  StrumAfter(0.15);
  ASSERT_EQ(LoopingClip(), "audio/guitar_fast.ogg");
  // The address serves as the loop's identity. Had a later press started the clip afresh with a
  // new source, the comparison in the loop below would fail even though the clip's name was the
  // same.
  const AudioSource* loop = AudioManager::instance()->audioLoops.back().audioSource.get();
  ASSERT_FALSE(guy->checkRate);
  // Slower presses before the clip's length - 0.1 s only refresh the last press.
  for (int i = 0; i < 3; ++i) {
    // As a second press, a gap of 0.3 s would choose the slow loop. Here it must change nothing,
    // because the fast loop is already running, and it is short enough to stay under the 0.4 s
    // that ends the playing.
    StrumAfter(0.3);
    EXPECT_FALSE(guy->checkRate);
    EXPECT_EQ(AudioManager::instance()->audioLoops.back().audioSource.get(), loop);
    EXPECT_EQ(State(), "PlayGuitarFast");
  }
  EXPECT_TRUE(guy->playerIsPlaying);
  // More than 0.4 s without a press: playing stops and the loop with it.
  StepSeconds(0.45);
  EXPECT_FALSE(guy->playerIsPlaying);
  EXPECT_EQ(LoopingClip(), "");
}

TEST_F(Guitar, AFastPressInTheAirChangesTheSoundButNotTheAnimation) {
  Spawn({0, kFloorTop});
  Step(1, 1.0f);
  Jump();
  Step(3);
  Strum();
  StrumAfter(0.12);
  // Guards the premise: the second press comes about 0.19 s after Jump() returns (three frames,
  // one strum, 0.12 s), and he must still be in the air or the animation check would mean nothing.
  ASSERT_FALSE(guy->playerIsOnGround);
  EXPECT_EQ(LoopingClip(), "audio/guitar_fast.ogg");
  EXPECT_EQ(State(), "JumpPlayGuitar") << "the air animation stays";
}

TEST_F(Guitar, HoldingTheButtonFiresOnce) {
  Spawn({0, kFloorTop});
  // One second leaves room for several shots at 0.2 s apart, so a single bullet shows that going
  // down fires, not being down.
  EXPECT_EQ(ShotTimes(60, [](int) { return true; }).size(), 1u);
}

TEST_F(Guitar, ABulletTemplateWithoutItsControllerIsSaidOnceAndTheStrumsGoOn) {
  Spawn({0, kFloorTop});
  guy->bulletPrefab.Assign("Level/Decoration", world);
  // 0.4 s is twice the least gap between shots, so the pace limit does not swallow a strum and the
  // missing controller is met again and again.
  for (int i = 0; i < 3; ++i) StrumAfter(0.4);
  const std::string says = "GuyController field 'bulletPrefab': \"Level/Decoration\" has no BulletController";
  int said = 0;
  // Goes through the whole log instead of stopping at the first match, so a repeated message would
  // raise the count above 1.
  for (const std::string& line : log) said += line.find(says) != std::string::npos ? 1 : 0;
  EXPECT_EQ(said, 1) << ::testing::PrintToString(log);
  EXPECT_TRUE(Bullets().empty());
  EXPECT_NE(State().find("PlayGuitar"), std::string::npos) << "he plays on: " << State();
}

TEST_F(Guitar, ShotsComeAtMostEveryFifthOfASecondWhateverThePresses) {
  Spawn({0, kFloorTop});
  // A press every other frame.
  const std::vector<double> shots = ShotTimes(60, [](int frame) { return frame % 2 == 0; });
  // Without this the loop below would pass with no shots at all. Gaps of at most about 0.24 s
  // leave room for at least four shots in the second that runs.
  ASSERT_GE(shots.size(), 4u);
  for (std::size_t i = 1; i < shots.size(); ++i) {
    EXPECT_GE(shots[i] - shots[i - 1], 0.2 - 1e-6);
    // Once the 0.2 s are over, the shot waits for the next press, which comes every second frame.
    // That makes up to two frames of delay, and the extra half frame absorbs rounding: 0.2 + 2.5 /
    // 60 is about 0.242 s.
    EXPECT_LE(shots[i] - shots[i - 1], 0.2 + 2.5 * kDt);
  }
}

// `velocity` carries the facing in its sign. Running adds his own speed to the shot: 12 standing
// becomes 20 running, and to the left both turn negative.
struct ShotCase {
  const char* name;
  int steer;  ///< held before and during the shot
  int faceFirst;
  float velocity;
  float rotationZ;
};
void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.name; }

class Shot : public Guitar, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(Shot, LeavesTheGunPivotAlongHisFacingAtShootForcePlusHisRunningSpeed) {
  const ShotCase& c = GetParam();
  Spawn({-3, kFloorTop});
  // Two frames of steering turn him first. In the standing cases `steer` is then 0, which stops
  // him but leaves the facing, so the shot has to take its direction from the facing and not from
  // the keys.
  Steer(c.faceFirst);
  Step(2);
  Steer(c.steer);
  Step(3);
  // Read one frame before the shot. A running Guy carries the pivot on by speed * kDt in that
  // frame, which the x check below adds; standing, `steer` is 0 and the term drops out.
  const Vec3 pivot = guy->gunPivot->transform().position();
  Strum();
  const std::vector<BulletController*> bullets = Bullets();
  ASSERT_EQ(bullets.size(), 1u);
  Entity& bullet = bullets[0]->entity();
  // Created at the pivot as it was when he fired; the physics moves it from the next step.
  EXPECT_NEAR(bullet.transform().position().x, pivot.x + c.steer * guy->speed * kDt, 0.02f);
  EXPECT_NEAR(bullet.transform().position().y, pivot.y, 0.02f);
  EXPECT_FLOAT_EQ(bullet.GetComponent<Rigidbody2D>()->velocity().x, c.velocity);
  EXPECT_FLOAT_EQ(bullet.GetComponent<Rigidbody2D>()->velocity().y, 0);
  EXPECT_NEAR(DeltaAngle(bullet.transform().eulerAngles().z, c.rotationZ), 0, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Facings, Shot,
                         ::testing::Values(ShotCase{"StandingRight", 0, 1, 12, 0},
                                           ShotCase{"StandingLeft", 0, -1, -12, 180},
                                           ShotCase{"RunningRight", 1, 1, 20, 0},
                                           ShotCase{"RunningLeft", -1, -1, -20, 180}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Guitar, ABulletThatHitsNothingIsGoneAfterFourSeconds) {
  Spawn({23, kLedgeTop});  // on the ledge, nothing ahead
  Strum();
  ASSERT_EQ(Bullets().size(), 1u);
  // A Ref reads as empty once its entity is destroyed, so it can still be asked after the bullet
  // has gone, when a plain pointer would dangle.
  const Ref<Entity> bullet(Bullets()[0]->entity());
  // The two waits end at 3.95 s and 4.05 s, three frames to either side of the four-second life.
  StepSeconds(3.95);
  EXPECT_TRUE(bullet.get());
  StepSeconds(0.1);
  EXPECT_FALSE(bullet.get());
}

// `rotationZ` is the angle of `force`, counted anticlockwise from the right: up is 90, and (5, -5)
// gives -45.
struct AimCase {
  const char* name;
  Vec2 force;
  float rotationZ;
};
void PrintTo(const AimCase& c, std::ostream* os) { *os << c.name; }

class Aim : public GuyTest, public ::testing::WithParamInterface<AimCase> {};

TEST_P(Aim, TheBulletTurnsToItsVelocityAndThePhysicsCarriesIt) {
  const AimCase& c = GetParam();
  Entity* e = world.Instantiate("Player/Bullet", {0, 30, 0});
  ASSERT_NE(e, nullptr);
  e->GetComponent<BulletController>()->Shoot(c.force);
  EXPECT_NEAR(DeltaAngle(e->transform().eulerAngles().z, c.rotationZ), 0, 1e-3f);
  const Vec2 from(e->transform().position());
  Step(30);
  const Vec2 moved = Vec2(e->transform().position()) - from;
  // Thirty frames are half a second, so `force` acts as a velocity in units per second: {0, 12}
  // must move the bullet 6 units up. Gravity or drag on the body would break the match.
  EXPECT_NEAR(moved.x, c.force.x * 0.5f, 1e-3f);
  EXPECT_NEAR(moved.y, c.force.y * 0.5f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Forces, Aim,
                         ::testing::Values(AimCase{"Up", {0, 12}, 90}, AimCase{"Left", {-12, 0}, 180},
                                           AimCase{"DownRight", {5, -5}, -45}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(GuyTest, ABulletWithoutABodyOnlyTurns) {
  Entity* e = world.Instantiate("Player/Bullet", {0, 30, 0});
  ASSERT_NE(e, nullptr);
  world.Destroy(*e->GetComponent<Rigidbody2D>());
  // The frame between Destroy() and Shoot() lets the removal take effect, so that Shoot() really
  // meets a bullet without a body.
  Step();
  e->GetComponent<BulletController>()->Shoot({0, -12});
  EXPECT_NEAR(DeltaAngle(e->transform().eulerAngles().z, -90), 0, 1e-3f);
  Step(10);
  // An exact comparison is right here: with no body to carry it, the bullet must not move even by
  // a rounding error.
  EXPECT_EQ(e->transform().position(), Vec3(0, 30, 0));
}

}  // namespace
