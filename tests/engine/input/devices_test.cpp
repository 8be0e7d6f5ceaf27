/*
 * Feeds keyboard and controller events to the live input system and checks what the Input facade
 * then answers. Events go in through input.HandleEvent, and Step runs a frame, after which buttons
 * and axes are read; the controller count and the device in use are read straight after the
 * events. Controllers are virtual ones attached to SDL itself, so they take the whole path: SDL
 * state, SDL's event queue, Pump, HandleEvent. A value set on a virtual controller therefore needs
 * Pump and then Step before an axis or button shows it.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "InputFixture.h"
#include "engine/input/InputState.h"

using engine::ApplyDeadZone;
using engine::Input;

struct DeadZoneCase {
  float value;
  float deadZone;
  float expected;
};
std::ostream& operator<<(std::ostream& o, const DeadZoneCase& c) {
  return o << c.value << " in " << c.deadZone;
}

class DeadZone : public ::testing::TestWithParam<DeadZoneCase> {};

TEST_P(DeadZone, CutsTheMiddleAndStretchesTheRest) {
  const DeadZoneCase& c = GetParam();
  EXPECT_NEAR(ApplyDeadZone(c.value, c.deadZone), c.expected, 1e-6f);
}

// What lies beyond the dead zone is rescaled so that the output starts at 0 and still reaches 1:
// 0.625 in 0.25 gives (0.625 - 0.25) / (1 - 0.25) = 0.5. A dead zone of 0 leaves the value alone,
// and 1.2 is capped at 1.
INSTANTIATE_TEST_SUITE_P(Values, DeadZone,
                         ::testing::Values(DeadZoneCase{0, 0.25f, 0}, DeadZoneCase{0.25f, 0.25f, 0},
                                           DeadZoneCase{-0.2f, 0.25f, 0},
                                           DeadZoneCase{0.625f, 0.25f, 0.5f},
                                           DeadZoneCase{-0.625f, 0.25f, -0.5f},
                                           DeadZoneCase{1, 0.25f, 1}, DeadZoneCase{-1, 0.25f, -1},
                                           DeadZoneCase{0.5f, 0, 0.5f},
                                           DeadZoneCase{1.2f, 0.25f, 1}));

// Right counts as 1 and A as -1, and the axis is their sum, with no ramp: right alone 1, both 0, A
// alone -1, none 0.
TEST_F(LiveInputTest, KeysGiveFullAxisAtOnceAndCancelOut) {
  std::vector<float> values;
  auto frame = [&] {
    Step();
    values.push_back(Input::GetAxis("Horizontal"));
  };
  input.HandleEvent(Key(SDL_SCANCODE_RIGHT, true));
  frame();
  input.HandleEvent(Key(SDL_SCANCODE_A, true));  // left as well: both held
  frame();
  input.HandleEvent(Key(SDL_SCANCODE_RIGHT, false));
  frame();
  input.HandleEvent(Key(SDL_SCANCODE_A, false));
  frame();
  EXPECT_EQ(values, (std::vector<float>{1, 0, -1, 0}));
}

TEST_F(LiveInputTest, KeyPressesBecomeButtonEdges) {
  input.HandleEvent(Key(SDL_SCANCODE_SPACE, true));
  Step();
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  EXPECT_TRUE(Input::GetKeyDown(SDL_SCANCODE_SPACE));
  input.HandleEvent(Key(SDL_SCANCODE_SPACE, true, /*repeat=*/true));
  Step();
  EXPECT_FALSE(Input::GetButtonDown("Jump")) << "key repeat is no new press";
  EXPECT_FALSE(Input::GetKeyDown(SDL_SCANCODE_SPACE));
  EXPECT_TRUE(Input::GetButton("Jump"));
  // A press and release between two frames still shows as one frame down.
  input.HandleEvent(Key(SDL_SCANCODE_SPACE, false));
  Step();
  EXPECT_TRUE(Input::GetButtonUp("Jump"));
  input.HandleEvent(Key(SDL_SCANCODE_X, true));
  input.HandleEvent(Key(SDL_SCANCODE_X, false));
  EXPECT_EQ(ButtonTrace("Fire1", 3), "DU.");
}

TEST_F(LiveInputTest, FullscreenFollowsF11) {
  input.HandleEvent(Key(SDL_SCANCODE_F11, true));
  Step();
  EXPECT_TRUE(Input::GetButtonDown("Fullscreen"));
}

/// A virtual controller that SDL announces like a real one.
class GamepadTest : public LiveInputTest {
 protected:
  GamepadTest() {
    // A constructor cannot skip a test, so a failure is kept in initError_ and SetUp skips on it.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
      initError_ = SDL_GetError();
      return;
    }
    // Drop what SDL announced before this test started.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  ~GamepadTest() override {
    if (initError_.empty()) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  void SetUp() override {
    if (!initError_.empty()) GTEST_SKIP() << "no game controller support: " << initError_;
  }

  int Plug() {
    // The result is a device index, which SDL_JoystickOpen and SDL_JoystickDetachVirtual take; it
    // is not the instance id that button and removal events carry.
    const int index = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    EXPECT_GE(index, 0) << SDL_GetError();
    return index;
  }
  /// Delivers what SDL queued, as the application's event loop would.
  void Pump() {
    // Values set on a virtual joystick take effect at a joystick update, which turns them into
    // queued events for the loop below.
    SDL_JoystickUpdate();
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PollEvent(&e)) input.HandleEvent(e);
  }

 private:
  std::string initError_;
};

TEST_F(GamepadTest, HotPlugStickAndButtons) {
  const int index = Plug();
  Pump();
  ASSERT_EQ(input.gamepadCount(), 1u);
  SDL_Joystick* stick = SDL_JoystickOpen(index);
  ASSERT_NE(stick, nullptr) << SDL_GetError();

  // The automatic mapping of a virtual controller follows SDL's axis and button order.
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 6000);    // inside the dead zone
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // stick up
  Pump();
  Step();
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
  // SDL's vertical axis grows downwards, so the sign is flipped: -32768 becomes 1.
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1) << "up on the stick is positive";

  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -20479);  // 0.625 left
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
  Pump();
  Step();
  // -20479 / 32768 is about -0.625, and a dead zone of 0.25 turns that into -0.5; the raw axis
  // gives the bare direction, -1.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.5f, 1e-3f);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1);
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  EXPECT_TRUE(Input::GetButtonDown("Submit"));

  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1);
  Pump();
  Step();
  EXPECT_EQ(Input::GetAxis("Horizontal"), 1) << "the d-pad is full deflection and wins";
  EXPECT_TRUE(Input::GetButton("Jump"));

  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(index);
  Pump();
  // The removal is counted as soon as its event is handled, but the buttons it lets go of show
  // their edge after the next Step.
  EXPECT_EQ(input.gamepadCount(), 0u);
  Step();
  EXPECT_TRUE(Input::GetButtonUp("Jump")) << "unplugging lets go of its buttons";
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
}

TEST_F(GamepadTest, PlayerDeadZoneApplies) {
  const int index = Plug();
  Pump();
  engine::Bindings b = input.bindings();
  b.deadZone = 0.7f;
  input.SetBindings(b);
  SDL_Joystick* stick = SDL_JoystickOpen(index);
  ASSERT_NE(stick, nullptr) << SDL_GetError();
  // 20479 is about 0.625, inside the new dead zone of 0.7, so the axis must read 0. The controller
  // was already plugged in when the bindings changed.
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 20479);
  Pump();
  Step();
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(index);
  Pump();
}

// The device in use follows events as HandleEvent takes them, so no Step is needed between the
// checks. 6000 / 32767 is about 0.18 and 30000 / 32767 about 0.92.
TEST_F(GamepadTest, TheDeviceInUseIsTheOneLastPressed) {
  using engine::InputDevice;
  EXPECT_EQ(input.deviceInUse(), InputDevice::Keyboard) << "until anything is pressed";
  const int index = Plug();
  Pump();
  SDL_Joystick* stick = SDL_JoystickOpen(index);
  ASSERT_NE(stick, nullptr) << SDL_GetError();
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 6000);  // resting thumb
  Pump();
  EXPECT_EQ(input.deviceInUse(), InputDevice::Keyboard) << "a stick inside the dead zone is no use";
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 30000);
  Pump();
  EXPECT_EQ(input.deviceInUse(), InputDevice::Gamepad);
  input.HandleEvent(Key(SDL_SCANCODE_SPACE, true));
  EXPECT_EQ(input.deviceInUse(), InputDevice::Keyboard);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
  Pump();
  EXPECT_EQ(input.deviceInUse(), InputDevice::Gamepad);
  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(index);
  Pump();
}

// Both the button event and the removal carry an instance id that was never announced; neither may
// press a button, change the count or switch the device in use.
TEST_F(LiveInputTest, EventsOfAnUnknownControllerAreIgnored) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.which = 42;
  e.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  input.HandleEvent(e);
  e.type = SDL_CONTROLLERDEVICEREMOVED;
  e.cdevice.which = 42;
  input.HandleEvent(e);
  Step();
  EXPECT_FALSE(Input::GetButton("Jump"));
  EXPECT_EQ(input.gamepadCount(), 0u);
  EXPECT_EQ(input.deviceInUse(), engine::InputDevice::Keyboard);
}
