/*
 * Plays scripts frame by frame and checks in which frame the Input facade shows a press, an axis
 * value, a click or a pointer event. Script loads the text and a Step plays one frame, the first
 * being frame 0. A trace has one character a frame: D for down, H for held, U for up, a dot for
 * none. The SceneBlocks tests also load scenes while a script runs, because frame numbers in a
 * block start again from 0 once its scene is active.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "InputFixture.h"
#include "engine/core/Assets.h"
#include "engine/core/Random.h"

using engine::Input;
using engine::PointerPhase;
using engine::Vec2;

struct TimingCase {
  const char* script;
  const char* trace;  // Jump over frames 0..7
};
std::ostream& operator<<(std::ostream& o, const TimingCase& c) { return o << c.script; }

class ButtonTiming : public InputTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(ButtonTiming, FollowsTheScriptFrameByFrame) {
  Script(GetParam().script);
  EXPECT_EQ(ButtonTrace("Jump", 8), GetParam().trace) << GetParam().script;
}

// A tap is a press whose release shows one frame later, and a press and release on the same frame
// give the same trace. Releasing a button that was not held leaves no U.
INSTANTIATE_TEST_SUITE_P(Scripts, ButtonTiming,
                         ::testing::Values(TimingCase{"0 press Jump", "DHHHHHHH"},
                                           TimingCase{"2 press Jump\n5 release Jump", "..DHHU.."},
                                           TimingCase{"1 tap Jump", ".DU....."},
                                           TimingCase{"1 press Jump\n1 release Jump", ".DU....."},
                                           TimingCase{"0 tap Jump\n2 tap Jump", "DUDU...."},
                                           TimingCase{"3 tap Fire1", "........"},
                                           TimingCase{"4 release Jump", "........"}));

// The raw axis gives the direction alone: -0.5 reads as -1. Six steps play frames 0 to 5, so the
// line at frame 5 has run when ScriptFinished is asked.
TEST_F(InputTest, AxisHoldsItsValueUntilChanged) {
  Script("0 axis Horizontal 1\n3 axis Horizontal -0.5\n5 axis Horizontal 0");
  std::vector<float> values;
  std::vector<float> raw;
  for (int i = 0; i < 6; ++i) {
    Step();
    values.push_back(Input::GetAxis("Horizontal"));
    raw.push_back(Input::GetAxisRaw("Horizontal"));
  }
  EXPECT_EQ(values, (std::vector<float>{1, 1, 1, -0.5f, -0.5f, 0}));
  EXPECT_EQ(raw, (std::vector<float>{1, 1, 1, -1, -1, 0}));
  EXPECT_EQ(Input::GetAxis("Vertical"), 0);
  EXPECT_TRUE(input.ScriptFinished());
}

TEST_F(InputTest, ClickCallsTheHookAndWarnsWhenNothingAnswers) {
  std::vector<std::pair<std::uint64_t, std::string>> clicks;
  // The return value says whether something answered the click; false leads to the warning. The
  // frame count has already moved on when the hook runs, so script frame 1 is seen as 2.
  input.clickHandler = [&](const std::string& label) {
    clicks.emplace_back(world.clock().frameCount, label);
    return label == "New Game";
  };
  Script("# menu\n1 click \"New Game\"\n2 click Options");
  Step(3);
  EXPECT_EQ(clicks,
            (std::vector<std::pair<std::uint64_t, std::string>>{{2, "New Game"}, {3, "Options"}}));
  EXPECT_FALSE(Logged(":2: no active"));
  EXPECT_TRUE(Logged("input.script:3: no active, visible button labelled \"Options\""));
}

TEST_F(InputTest, PointerLinesReachTheHookAndTheFacade) {
  std::vector<std::pair<Vec2, PointerPhase>> seen;
  input.pointerHandler = [&](Vec2 at, PointerPhase phase) { seen.emplace_back(at, phase); };
  Script("1 pointer 640 100 down\n2 pointer 650 110 move\n3 pointer 660 120 up");
  std::string trace = Trace(
      5, [] { return Input::PointerHeld(); }, [] { return Input::PointerDown(); },
      [] { return Input::PointerUp(); });
  EXPECT_EQ(trace, ".DHU.");
  EXPECT_EQ(Input::PointerPosition(), Vec2(660, 120));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], std::make_pair(Vec2(640, 100), PointerPhase::Down));
  EXPECT_EQ(seen[1], std::make_pair(Vec2(650, 110), PointerPhase::Move));
  EXPECT_EQ(seen[2], std::make_pair(Vec2(660, 120), PointerPhase::Up));
}

TEST_F(InputTest, ScriptedModeIgnoresDevices) {
  input.HandleEvent(Key(SDL_SCANCODE_SPACE, true));
  input.HandleEvent(Key(SDL_SCANCODE_RIGHT, true));
  Step();
  EXPECT_FALSE(Input::GetButton("Jump"));
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
  EXPECT_FALSE(Input::GetKeyDown(SDL_SCANCODE_SPACE));
}

TEST_F(InputTest, TheSameScriptGivesTheSameRunTwice) {
  const std::string text = "0 axis Horizontal 1\n3 tap Jump\n4 press Fire1\n9 release Fire1\n";
  // Builds a new world for a run, next to the fixture's own. The J looked for below can come from
  // this script alone, so the static facade must answer from the system added last.
  auto run = [&] {
    engine::World w;
    auto& in = w.AddSystem<engine::InputSystem>(w, engine::InputSystem::Mode::Scripted);
    EXPECT_FALSE(in.LoadScript(WriteFile("twice.script", text)));
    std::string out;
    for (int i = 0; i < 12; ++i) {
      w.Frame(1.0f / 60);
      out += std::to_string(Input::GetAxis("Horizontal")) +
             (Input::GetButtonDown("Jump") ? "J" : "-") + (Input::GetButton("Fire1") ? "F" : "-");
    }
    return out;
  };
  const std::string first = run();
  EXPECT_EQ(first, run());
  // Two runs in which nothing happened would be equal too.
  EXPECT_NE(first.find("J"), std::string::npos);
}

TEST_F(InputTest, UnboundNamesReadNeutralAndWarnOnce) {
  Step();
  EXPECT_FALSE(Input::GetButton("Dash"));
  EXPECT_FALSE(Input::GetButtonDown("Dash"));
  EXPECT_EQ(Input::GetAxis("Throttle"), 0);
  EXPECT_EQ(
      std::count_if(log.begin(), log.end(),
                    [](const std::string& l) { return l.find("'Dash'") != std::string::npos; }),
      1);
  EXPECT_TRUE(Logged("nothing is bound to 'Throttle'"));
}

// Uses TEST rather than the fixture, so that no input system exists. Reads give 0 or false, and
// Subscribe gives 0, the id that stands for no subscription.
TEST(InputFacade, AnswersNeutrallyWithoutAnInputSystem) {
  engine::World w;
  w.Frame(1.0f / 60);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
  EXPECT_FALSE(Input::GetButton("Jump"));
  EXPECT_FALSE(Input::PointerDown());
  EXPECT_FALSE(engine::TouchControls::IsPressed("Jump"));
  EXPECT_EQ(engine::TouchControls::Subscribe(
                "Jump", [] {}, [] {}),
            0);
}

/// Blocks of a script waiting for scenes of the engine's own fixtures, loaded as a game loads
/// them: requested in one frame, active from the next.
class SceneBlocks : public InputTest {
 protected:
  SceneBlocks() : savedRoot_(engine::Assets::Root()) {
    // The asset root is static, so the old one is saved first and put back in the destructor.
    engine::Assets::SetRoot(std::string(RIFFRUN_TEST_DIR) + "/engine/core/fixtures");
  }
  ~SceneBlocks() override { engine::Assets::SetRoot(savedRoot_); }

  /// One frame a character for `frames` frames of `name`, as ButtonTrace, asking for a load
  /// of `scene` after each frame listed in `loadsAfter`.
  std::string TraceWithLoads(const std::string& name, int frames, const std::vector<int>& loadsAfter,
                             const std::string& scene = "Good") {
    std::string out;
    for (int i = 1; i <= frames; ++i) {
      Step();
      // Edges are asked for before the held state, so a frame in which the button goes down shows
      // D even if GetButton is true as well.
      out += Input::GetButtonDown(name) ? 'D' : Input::GetButtonUp(name) ? 'U' : Input::GetButton(name) ? 'H' : '.';
      if (std::find(loadsAfter.begin(), loadsAfter.end(), i) != loadsAfter.end()) world.LoadSceneAsync(scene);
    }
    return out;
  }

 private:
  std::string savedRoot_;
};

TEST_F(SceneBlocks, CountFramesFromTheEndOfTheirScenesLoad) {
  // Good is asked for after frames 3 and 9, so it is active from frames 5 and 11 on.
  Script("1 tap Jump\n"
         "8 tap Jump       # never: the scene is left before\n"
         "scene Good\n"
         "2 tap Jump\n"
         "scene Good       # the second load, not the one before\n"
         "0 tap Jump\n");
  // Characters count from 1. Block 1 has its frame 0 at character 5, so its tap at 2 shows at 7;
  // block 2 starts at 11 and taps at once. The second block for Good waits for another load
  // although Good is already active.
  EXPECT_EQ(TraceWithLoads("Jump", 13, {3, 9}), ".DU...DU..DU.");
  EXPECT_TRUE(input.ScriptFinished());
}

TEST_F(SceneBlocks, StartAsARunInTheirSceneWouldWithNothingHeldOver) {
  Script("0 press Fire1\n0 axis Horizontal 1\nscene Good\n3 press Fire1\n");
  // Good is active from character 4, which is frame 0 of its block: the held button goes up there,
  // and the press at 3 shows at 7.
  EXPECT_EQ(TraceWithLoads("Fire1", 9, {2}), "DHHU..DHH");
}

TEST_F(SceneBlocks, DrawTheRandomNumbersOfARunStartedInTheirScene) {
  engine::Random::Seed(9);
  std::vector<int> fresh;
  for (int i = 0; i < 4; ++i) fresh.push_back(engine::Random::Range(0, 1000));
  engine::Random::Seed(9);
  for (int i = 0; i < 5; ++i) engine::Random::Range(0, 1000);  // what the scene before drew
  Script("scene Good\n0 tap Jump\n");
  ASSERT_EQ(TraceWithLoads("Jump", 3, {1}), "..D");
  std::vector<int> drawn;
  for (int i = 0; i < 4; ++i) drawn.push_back(engine::Random::Range(0, 1000));
  // Five numbers were drawn before the block began, so without a return to the start of seed 9
  // this would give the sixth number onwards.
  EXPECT_EQ(drawn, fresh);
}

TEST_F(SceneBlocks, WaitForTheirOwnScene) {
  Script("scene Elsewhere\n0 tap Jump\n");
  EXPECT_EQ(TraceWithLoads("Jump", 6, {1}), "......");
  // Good was loaded, not Elsewhere, so the tap is still outstanding.
  EXPECT_FALSE(input.ScriptFinished());
}

TEST_F(InputTest, AnyKeyDownSeesScriptedButtonsAndThePointer) {
  Script("1 tap Fire1\n3 pointer 10 10 down\n4 pointer 10 10 up\n5 press Jump\n");
  std::string trace;
  for (int i = 0; i < 7; ++i) {
    Step();
    trace += Input::AnyKeyDown() ? 'D' : '.';
  }
  // Frames 1, 3 and 5 have something newly down; the releases and the held Jump in frame 6 do not
  // count.
  EXPECT_EQ(trace, ".D.D.D.");
}
