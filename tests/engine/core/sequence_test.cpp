/*
 * Checks how coroutine sequences started by a component wait, nest, freeze and end. Runner's
 * sequences note the frame number in marks when they resume, so a test can tell the exact frame,
 * and the offsets 100, 200 and 300 tell which body wrote it. Tests step the world at 60 frames per
 * second and compare marks.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class Runner : public Component {
  RIFFRUN_COMPONENT(Runner)
 public:
  std::vector<std::uint64_t> marks;
  Sequence WaitThenMark(double seconds) {
    co_await Wait(seconds);
    marks.push_back(world().clock().frameCount);
  }
  Sequence Inner() {
    co_await NextFrame();
    marks.push_back(100 + world().clock().frameCount);
  }
  Sequence Outer() {
    co_await Inner();
    marks.push_back(200 + world().clock().frameCount);
  }
  // Has no end of its own, so it shows whether stopping, freezing or losing the owner really halts
  // a sequence.
  Sequence Forever() {
    for (;;) {
      co_await NextFrame();
      marks.push_back(world().clock().frameCount);
    }
  }
  Sequence AwaitOther(SequenceHandle other) {
    co_await other;
    marks.push_back(300 + world().clock().frameCount);
  }
};

class Sequences : public WorldTest {
 protected:
  Runner& MakeRunner() { return world.CreateEntity("R").AddComponent<Runner>(); }
};

TEST_F(Sequences, WaitCountsScaledGameTime) {
  Runner& r = MakeRunner();
  Step();  // frame 1
  r.StartSequence(r.WaitThenMark(0.4));
  Step(30);
  ASSERT_EQ(r.marks.size(), 1u);
  EXPECT_EQ(r.marks[0], 1u + 24u);  // 0.4 s at 60 frames per second
}

TEST_F(Sequences, ZeroOrNegativeWaitResumesNextFrame) {
  Runner& r = MakeRunner();
  Step();
  r.StartSequence(r.WaitThenMark(0));
  r.StartSequence(r.WaitThenMark(-1));
  Step();
  // Both were started in frame 1 and resume in frame 2: a wait that is already over still gives up
  // the rest of its frame.
  EXPECT_EQ(r.marks, (std::vector<std::uint64_t>{2, 2}));
}

TEST_F(Sequences, TimeScaleZeroHoldsWaits) {
  Runner& r = MakeRunner();
  r.StartSequence(r.WaitThenMark(0.1));
  world.SetTimeScale(0);
  Step(20);
  EXPECT_TRUE(r.marks.empty());
  world.SetTimeScale(1);
  // 0.1 s is six frames; the 20 steps at scale 0 counted for nothing, and seven leave one to
  // spare.
  Step(7);
  EXPECT_EQ(r.marks.size(), 1u);
}

/// Counts its updates, for the freeze.
class Ticker : public Component {
  RIFFRUN_COMPONENT(Ticker)
 public:
  int updates = 0;
  int lateUpdates = 0;
  void OnUpdate() override { ++updates; }
  void OnLateUpdate() override { ++lateUpdates; }
};

TEST_F(Sequences, AFrozenWorldHoldsFrameStepsTooButForTreesMarkedToRun) {
  Runner& held = MakeRunner();
  Entity& screen = world.CreateEntity("Pause");
  Runner& running = world.CreateEntity("Button", &screen).AddComponent<Runner>();
  Ticker& heldTicker = held.entity().AddComponent<Ticker>();
  Ticker& runningTicker = running.entity().AddComponent<Ticker>();
  world.RunWhileFrozen(running.entity());
  EXPECT_TRUE(screen.runsWhileFrozen()) << "the mark belongs to the root";
  // One ordinary frame gives both tickers their first update, which the counts below include.
  Step();
  held.StartSequence(held.Forever());
  running.StartSequence(running.Forever());
  world.SetTimeScale(0);
  EXPECT_FALSE(world.frozen()) << "from the next frame on";
  Step(10);
  EXPECT_TRUE(world.frozen());
  EXPECT_TRUE(held.marks.empty());
  EXPECT_EQ(heldTicker.updates, 1) << "only the frame before the freeze";
  EXPECT_EQ(heldTicker.lateUpdates, 1);
  EXPECT_EQ(running.marks.size(), 10u);
  // One update before the freeze and ten during it. The sequence has 10 marks because it started
  // after that first frame.
  EXPECT_EQ(runningTicker.updates, 11);
  world.SetTimeScale(1);
  Step();
  EXPECT_FALSE(world.frozen());
  EXPECT_EQ(held.marks.size(), 1u) << "it goes on where it stood";
  EXPECT_EQ(heldTicker.updates, 2);
}

TEST_F(Sequences, NestedSequenceRunsInlineAndParentGoesOnInSameFrame) {
  Runner& r = MakeRunner();
  Step();
  r.StartSequence(r.Outer());
  Step();
  // Inner resumes in frame 2 and writes 102; Outer goes on at once and writes 202, with no extra
  // frame lost on the return.
  EXPECT_EQ(r.marks, (std::vector<std::uint64_t>{102, 202}));
}

TEST_F(Sequences, AwaitingAnotherComponentsSequenceEndsWhenItEndsOrStops) {
  Runner& a = MakeRunner();
  Runner& b = MakeRunner();
  Step();
  SequenceHandle h = a.StartSequence(a.WaitThenMark(0.1));
  b.StartSequence(b.AwaitOther(h));
  Step(6);
  // Started in frame 1, the 0.1 s wait takes six frames and ends in frame 7. The waiter in b
  // resumes in that same frame, hence 307.
  EXPECT_EQ(a.marks, (std::vector<std::uint64_t>{7}));
  EXPECT_EQ(b.marks, (std::vector<std::uint64_t>{307}));

  SequenceHandle forever = a.StartSequence(a.Forever());
  b.StartSequence(b.AwaitOther(forever));
  Step();
  a.StopAllSequences();
  // No Step follows the stop, so the waiter must resume inside StopAllSequences, while the frame
  // count is still 8.
  EXPECT_EQ(b.marks.back(), 308u);
}

TEST_F(Sequences, StopAllEndsOnlyOwnSequences) {
  Runner& a = MakeRunner();
  Runner& b = MakeRunner();
  a.StartSequence(a.Forever());
  b.StartSequence(b.Forever());
  Step();
  a.StopAllSequences();
  Step(2);
  EXPECT_EQ(a.marks.size(), 1u);
  // b goes on undisturbed: one mark before the stop and two after.
  EXPECT_EQ(b.marks.size(), 3u);
}

TEST_F(Sequences, DestroyingOrDeactivatingTheOwnerEndsItsSequences) {
  Runner& a = MakeRunner();
  Runner& b = MakeRunner();
  a.StartSequence(a.Forever());
  b.StartSequence(b.Forever());
  world.Destroy(a.entity());
  b.entity().SetActive(false);
  Step(3);
  EXPECT_EQ(world.sequences().runningCount(), 0u);
  // Deactivated before its first frame, b never resumes, so it leaves no mark even though three
  // frames pass.
  EXPECT_TRUE(b.marks.empty());
}

}  // namespace

RIFFRUN_REGISTER_COMPONENT(Runner);
