/*
 * Steps an animated entity through its clips and reads which sprite its renderer shows at chosen
 * times. The fixture creates the entity and keeps pointers to its animator and renderer; tests
 * then call Play, advance in small steps and compare the sprite's name and the clip time.
 */
#include <gtest/gtest.h>

#include "engine/render/Animator.h"
#include "engine/render/RenderFixture.h"

using namespace engine;

namespace {

class Animators : public RenderTest {
 protected:
  Animators() {
    Entity* e = world.Instantiate("Animated");
    EXPECT_NE(e, nullptr);
    animator = e->GetComponent<Animator>();
    renderer = e->GetComponent<SpriteRenderer>();
  }
  // A missing sprite gives a readable mismatch and not a null dereference.
  std::string Frame() const { return renderer->sprite ? renderer->sprite->name : "none"; }
  /// Steps 10 ms frames, which add up to the clip's 100 ms frames without rounding across.
  void Advance(double seconds) { StepSeconds(seconds, 0.01f); }

  Animator* animator = nullptr;
  SpriteRenderer* renderer = nullptr;
};

TEST_F(Animators, StartsInTheFirstStateAndAdvancesWithTime) {
  ASSERT_NE(animator, nullptr);
  EXPECT_EQ(animator->currentState(), "Idle");
  EXPECT_EQ(Frame(), "red") << "the first frame shows before any update";
  struct Case {
    double at;
    const char* frame;
  };
  double now = 0;
  for (const Case& c : {Case{0.05, "red"}, Case{0.1, "green"}, Case{0.25, "blue"}, Case{0.3, "red"}, Case{0.45, "green"}}) {
    SCOPED_TRACE(c.at);
    // The times in the table count from the start, so only the difference is stepped.
    Advance(c.at - now);
    now = c.at;
    EXPECT_EQ(Frame(), c.frame);
  }
  // Three frames of 0.1 make a pass of 0.3, and 0.45 / 0.3 = 1.5: whole passes are counted, not
  // dropped.
  EXPECT_NEAR(animator->normalizedTime(), 1.5f, 1e-4f);
}

TEST_F(Animators, FollowsScaledTime) {
  world.SetTimeScale(0.5f);
  // At half speed 0.1 seconds move the clip by 0.05, still in the first frame.
  Advance(0.1);
  EXPECT_EQ(Frame(), "red");
  Advance(0.1);
  EXPECT_EQ(Frame(), "green");
}

TEST_F(Animators, PlayingTheCurrentStateAgainDoesNotRestartIt) {
  Advance(0.15);
  animator->Play("Idle");
  EXPECT_EQ(Frame(), "green");
  // 0.15 / 0.3 = 0.5. A restart would give 0 here, and green in place of blue after the next 0.1.
  EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-4f);
  Advance(0.1);
  EXPECT_EQ(Frame(), "blue");
}

TEST_F(Animators, AnotherStateSwitchesAtOnceAndAOneShotHoldsItsLastFrame) {
  Advance(0.15);
  animator->Play("Jump");
  EXPECT_TRUE(animator->IsPlaying("Jump"));
  EXPECT_FALSE(animator->IsPlaying("Idle"));
  EXPECT_EQ(Frame(), "blue");
  // The new state starts at its own beginning; the 0.15 spent in Idle is not carried over.
  EXPECT_EQ(animator->normalizedTime(), 0);
  Advance(0.1);
  EXPECT_EQ(Frame(), "green");
  Advance(1);
  EXPECT_EQ(Frame(), "green");
  animator->Play("Hold");
  Advance(1);
  EXPECT_EQ(Frame(), "frame") << "a clip at 0 fps stays on its first frame";
}

TEST_F(Animators, AnUnknownStatePlaysNothingAndWarnsOnce) {
  Advance(0.15);
  // Asking again at each step, as a game script would, must not repeat the warning or disturb
  // Idle.
  for (int i = 0; i < 3; ++i) {
    animator->Play("Nope");
    Step();
  }
  EXPECT_EQ(animator->currentState(), "Idle");
  EXPECT_FALSE(animator->IsPlaying("Nope"));
  const auto warnings = std::count_if(log.begin(), log.end(), [](const std::string& line) {
    return line.find("no state 'Nope'") != std::string::npos;
  });
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(Logged("Animator on 'Animated': no state 'Nope'"));
}

}  // namespace
