/*
 * Checks how CanvasFade moves the alpha of the CanvasGroup on its entity by one fixed step per
 * frame. The fixture puts a group and a fader on one entity; a test sets fadeSpeed, starts a fade
 * as a sequence and steps the world, reading the alpha directly. The handle tells when the
 * sequence has ended, which comes one frame after the alpha reaches its end value. Further cases
 * cover overlapping fades, a group added late and a group destroyed midway.
 */
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "game/GameFixture.h"
#include "screens/CanvasFade.h"

using namespace engine;

namespace {

class Fader : public GameTest {
 protected:
  Fader() {
    Entity& e = world.CreateEntity("Screen");
    group = &e.AddComponent<CanvasGroup>();
    fade = &e.AddComponent<CanvasFade>();
  }
  /// Frames a running fade takes to end.
  int FramesUntilEnd(const SequenceHandle& h) { return StepUntil([&] { return !h.running(); }, 200); }

  CanvasGroup* group = nullptr;
  CanvasFade* fade = nullptr;
};

// Steps that add up exactly in binary, so the frame counts are whole.
struct Speed {
  float step;
  // Steps from one end to the other, 1 / step: 0.25 needs 4.
  int frames;
};
constexpr Speed kSpeeds[] = {{0.5f, 2}, {0.25f, 4}, {0.125f, 8}};

TEST_F(Fader, AFadeInStepsTheAlphaOncePerFrameWhateverTheFramesLast) {
  // Uneven frames, as a window's are: a long one followed by short ones still steps each time.
  constexpr float kFrames[] = {1 / 60.0f, 1 / 20.0f, 1 / 90.0f, 1 / 60.0f, 1 / 144.0f, 1 / 30.0f, 1 / 61.0f};
  for (const Speed& s : kSpeeds) {
    fade->fadeSpeed = s.step;
    // The leftover 0.6 must not matter: the fade begins from 0, so the first step gives exactly
    // s.step.
    group->alpha = 0.6f;
    const SequenceHandle h = fade->StartSequence(fade->_FadeIn());
    EXPECT_FLOAT_EQ(group->alpha, s.step) << "the first step comes at the start";
    for (int k = 2; k <= s.frames; ++k) {
      const float dt = kFrames[k % std::size(kFrames)];
      Step(1, dt);
      EXPECT_FLOAT_EQ(group->alpha, k * s.step) << s.step << " after " << k - 1 << " frames";
    }
    EXPECT_TRUE(h.running());
    Step(1, 1 / 240.0f);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(group->alpha, 1);
  }
}

TEST_F(Fader, AFadeOutStepsDownToZeroAndSaysSo) {
  for (const Speed& s : kSpeeds) {
    fade->fadeSpeed = s.step;
    group->alpha = 0.2f;
    log.clear();
    const SequenceHandle h = fade->StartSequence(fade->_FadeOut());
    EXPECT_TRUE(Logged("_FadeOut"));
    EXPECT_FLOAT_EQ(group->alpha, 1 - s.step);
    // With a step of 0.25 the start leaves 0.75, three frames bring it to 0 and a fourth ends the
    // sequence.
    EXPECT_EQ(FramesUntilEnd(h), s.frames);
    EXPECT_EQ(group->alpha, 0);
  }
}

TEST_F(Fader, FadesStartedTogetherBothWriteAndTheLaterEndWins) {
  fade->fadeSpeed = 0.125f;
  struct Case {
    bool inFirst;
    float final;
  };
  for (const Case& c : {Case{true, 0}, Case{false, 1}}) {
    group->alpha = 0.5f;
    const SequenceHandle first = fade->StartSequence(c.inFirst ? fade->_FadeIn() : fade->_FadeOut());
    Step(3);
    const SequenceHandle second = fade->StartSequence(c.inFirst ? fade->_FadeOut() : fade->_FadeIn());
    // The first keeps its own pace although the second now writes the alpha too.
    EXPECT_EQ(FramesUntilEnd(first), 8 - 3);
    EXPECT_TRUE(second.running());
    // Of the second fade's 8 frames, 5 passed while the first ran out, so 3 remain and its end
    // value stays.
    EXPECT_EQ(FramesUntilEnd(second), 3);
    EXPECT_EQ(group->alpha, c.final) << (c.inFirst ? "in, then out" : "out, then in");
  }
}

TEST_F(Fader, TheVoidEntriesStartTheSameFades) {
  fade->fadeSpeed = 0.25f;
  fade->FadeIn();
  EXPECT_FLOAT_EQ(group->alpha, 0.25f);
  Step(4);
  EXPECT_EQ(group->alpha, 1);
  fade->FadeOut();
  EXPECT_FLOAT_EQ(group->alpha, 0.75f);
  Step(4);
  EXPECT_EQ(group->alpha, 0);
}

TEST_F(Fader, AFaderMadeBeforeItsGroupTakesItWhenAFadeStarts) {
  Entity& e = world.CreateEntity("Late");
  auto& late = e.AddComponent<CanvasFade>();
  late.fadeSpeed = 0.5f;
  EXPECT_EQ(late.canvasGroup.get(), nullptr);
  auto& lateGroup = e.AddComponent<CanvasGroup>();
  lateGroup.alpha = 0;
  late.FadeIn();
  EXPECT_EQ(late.canvasGroup.get(), &lateGroup);
  EXPECT_FLOAT_EQ(lateGroup.alpha, 0.5f);
}

TEST_F(Fader, AGroupDestroyedDuringAFadeOutIsLeftAloneAndTheFadeRunsOut) {
  fade->fadeSpeed = 0.125f;
  const SequenceHandle h = fade->StartSequence(fade->_FadeOut());
  Step(2);
  world.Destroy(*group);
  Step();
  ASSERT_EQ(fade->canvasGroup.get(), nullptr);
  // Three of the 8 frames are gone, two before the destruction and one after; the sequence must
  // count on without a group to write to.
  EXPECT_EQ(FramesUntilEnd(h), 8 - 3);
}

}  // namespace
