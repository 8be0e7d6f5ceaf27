/*
 * Checks the on-screen touch controls: scripts, keys, the mouse and fingers press them, and
 * TouchControls reports the result. A pointer that goes down inside a shown control belongs to
 * that control until it goes up, while one that misses goes to the pointer hook and the Input
 * facade. Positions come from the layout, which leaves out hidden controls and follows the screen
 * size, so tests ask for a circle's centre and radius. Input shows in the controls' state after
 * the next Step. The last test draws the overlay into memory and looks at pixels.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "InputFixture.h"

using engine::Input;
using engine::PointerPhase;
using engine::TouchControls;
using engine::Vec2;

struct TouchCase {
  const char* script;
  const char* control;
  const char* trace;  // frames 0..6
};
std::ostream& operator<<(std::ostream& o, const TouchCase& c) {
  return o << c.control << ": " << c.script;
}

class TouchTiming : public InputTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(TouchTiming, VerbsPressTheControls) {
  Script(GetParam().script);
  EXPECT_EQ(TouchTrace(GetParam().control, 7), GetParam().trace) << GetParam().script;
}

// The verbs behave like their button counterparts: a tap goes up one frame after it goes down, and
// so does a press with its release on the same frame. In the last case Fire1 is held while Jump is
// traced, so nothing may show.
INSTANTIATE_TEST_SUITE_P(
    Scripts, TouchTiming,
    ::testing::Values(TouchCase{"1 touch rightButton press\n4 touch rightButton release",
                                "rightButton", ".DHHU.."},
                      TouchCase{"2 touch leftButton tap", "leftButton", "..DU..."},
                      TouchCase{"0 touch Jump tap\n3 touch Jump tap", "Jump", "DU.DU.."},
                      TouchCase{"1 touch Fire1 press\n1 touch Fire1 release", "Fire1", ".DU...."},
                      TouchCase{"1 touch Fire1 press", "Jump", "......."}));

TEST_F(InputTest, GetButtonDownIsTheFrameAButtonWentDown) {
  Script("2 touch Jump press\n3 touch Fire1 tap");
  std::string jump;
  std::string fire;
  for (int i = 0; i < 5; ++i) {
    Step();
    // True in the frame of the press alone; Jump stays held from frame 2 on but gives one J.
    jump += TouchControls::GetButtonDown("Jump") ? 'J' : '.';
    fire += TouchControls::GetButtonDown("Fire1") ? 'F' : '.';
  }
  EXPECT_EQ(jump, "..J..");
  EXPECT_EQ(fire, "...F.");
}

TEST_F(InputTest, DPadTakesScriptedValues) {
  Script("0 touch DPad -1\n3 touch DPad 0.5\n5 touch DPad 0");
  std::vector<float> values;
  for (int i = 0; i < 6; ++i) {
    Step();
    values.push_back(TouchControls::GetAxis("DPad"));
  }
  EXPECT_EQ(values, (std::vector<float>{-1, -1, -1, 0.5f, 0.5f, 0}));
  EXPECT_EQ(TouchControls::GetAxis("Jump"), 0);
}

TEST_F(InputTest, SubscribersHearPressAndUpOnTheirFrames) {
  std::vector<std::string> heard;
  auto at = [&](const char* what) {
    // The parameter what is captured by value because it is gone once at returns, while heard
    // lives as long as the test. The frame count is already one ahead when a callback runs, so 1
    // is taken off to get the script's frame.
    return [&, what] { heard.push_back(what + std::to_string(world.clock().frameCount - 1)); };
  };
  const int id = TouchControls::Subscribe("leftButton", at("press@"), at("up@"));
  ASSERT_NE(id, 0);
  EXPECT_EQ(TouchControls::Subscribe("Kick", at("x"), at("y")), 0);
  Script("1 touch leftButton press\n3 touch leftButton release\n5 touch leftButton tap\n");
  Step(5);
  // Frames 0 to 4 have run, so the tap at frame 5 falls after the subscription ends.
  TouchControls::Unsubscribe(id);
  Step(3);
  EXPECT_EQ(heard, (std::vector<std::string>{"press@1", "up@3"}));
}

TEST_F(InputTest, ACallbackMayUnsubscribeItself) {
  int calls = 0;
  int id = 0;
  // The lambda captures id by reference, since it is made before Subscribe returns the id. The
  // subscription is removed while its own callback is still running, so the code that calls
  // subscribers must not rely on the list staying as it was. The second tap then finds no one
  // listening.
  id = TouchControls::Subscribe(
      "Jump",
      [&] {
        ++calls;
        TouchControls::Unsubscribe(id);
      },
      nullptr);
  Script("0 touch Jump tap\n2 touch Jump tap");
  Step(4);
  EXPECT_EQ(calls, 1);
}

TEST_F(LiveInputTest, FootKeysPressTheFootButtons) {
  input.HandleEvent(Key(SDL_SCANCODE_Q, true));
  Step();
  EXPECT_TRUE(TouchControls::WentDown("leftButton"));
  // One control goes up and another down in the same frame; both edges must show.
  input.HandleEvent(Key(SDL_SCANCODE_E, true));
  input.HandleEvent(Key(SDL_SCANCODE_Q, false));
  Step();
  EXPECT_TRUE(TouchControls::WentUp("leftButton"));
  EXPECT_TRUE(TouchControls::WentDown("rightButton"));
  EXPECT_TRUE(TouchControls::IsPressed("rightButton"));
}

// The list pointer collects what reaches the UI's hook, so it stays empty when the overlay catches
// the input.
class OverlayPointer : public LiveInputTest {
 protected:
  OverlayPointer() {
    input.pointerHandler = [this](Vec2 at, PointerPhase phase) { pointer.emplace_back(at, phase); };
  }
  Vec2 Centre(const char* control) {
    const auto circle = input.touch().Layout(control);
    EXPECT_TRUE(circle.has_value()) << control << " is not shown";
    // ASSERT cannot be used in a function with a result, so a hidden control fails the test above
    // and yields a point off the screen here.
    return circle ? circle->centre : Vec2{-1000, -1000};
  }
  // The control has to be shown, since Layout has no circle for a hidden one.
  float Radius(const char* control) { return input.touch().Layout(control)->radius; }
  SDL_Event Finger(Uint32 type, SDL_FingerID id, Vec2 at) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    // SDL gives finger positions as fractions of the window, from 0 to 1, not as pixels.
    e.tfinger.x = at.x / input.touch().screenSize().x;
    e.tfinger.y = at.y / input.touch().screenSize().y;
    return e;
  }
  std::vector<std::pair<Vec2, PointerPhase>> pointer;
};

TEST_F(OverlayPointer, MousePressesTheButtonUnderIt) {
  TouchControls::SetVisible(true);
  const Vec2 jump = Centre("Jump");
  // 0.9 of the radius is still inside the circle; the next test uses 1.1, just outside.
  input.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, jump + Vec2{Radius("Jump") * 0.9f, 0}));
  Step();
  EXPECT_TRUE(TouchControls::GetButtonDown("Jump"));
  EXPECT_FALSE(TouchControls::IsPressed("Fire1"));
  input.HandleEvent(Mouse(SDL_MOUSEMOTION, jump + Vec2{300, 0}));  // off the button, still held
  Step();
  EXPECT_TRUE(TouchControls::IsPressed("Jump"));
  input.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, jump + Vec2{300, 0}));
  Step();
  EXPECT_TRUE(TouchControls::WentUp("Jump"));
  EXPECT_TRUE(pointer.empty()) << "the overlay keeps what it catches from the UI";
  EXPECT_FALSE(Input::PointerDown());
}

TEST_F(OverlayPointer, MissingEveryControlGoesToThePointer) {
  TouchControls::SetVisible(true);
  const Vec2 fire = Centre("Fire1");
  const Vec2 miss = fire - Vec2{Radius("Fire1") * 1.1f, 0};
  input.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, miss));
  Step();
  EXPECT_FALSE(TouchControls::IsPressed("Fire1"));
  EXPECT_TRUE(Input::PointerDown());
  // SDL mouse events hold whole pixels, so the expected position is cut down the same way.
  EXPECT_EQ(Input::PointerPosition(), Vec2(static_cast<int>(miss.x), static_cast<int>(miss.y)));
  input.HandleEvent(Mouse(SDL_MOUSEMOTION, fire));  // dragging onto a control presses nothing
  input.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, fire));
  Step();
  EXPECT_FALSE(TouchControls::IsPressed("Fire1"));
  EXPECT_TRUE(Input::PointerUp());
  ASSERT_EQ(pointer.size(), 3u);
  EXPECT_EQ(pointer[0].second, PointerPhase::Down);
  EXPECT_EQ(pointer[1].second, PointerPhase::Move);
  EXPECT_EQ(pointer[2].second, PointerPhase::Up);
}

TEST_F(OverlayPointer, HiddenControlsCatchNothing) {
  TouchControls::SetFootButtonsVisible(true);
  const Vec2 left = Centre("leftButton");
  // Layout has no answer for a hidden control, so Jump is shown just long enough to note where it
  // would be.
  const Vec2 jump = [&] {
    TouchControls::SetVisible(true);
    const Vec2 c = Centre("Jump");
    TouchControls::SetVisible(false);
    return c;
  }();
  TouchControls::SetFootButtonsVisible(false);
  EXPECT_FALSE(input.touch().Layout("leftButton"));
  for (Vec2 at : {left, jump}) {
    input.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, at));
    Step();
    EXPECT_FALSE(TouchControls::IsPressed("leftButton"));
    EXPECT_FALSE(TouchControls::IsPressed("Jump"));
    EXPECT_TRUE(Input::PointerDown());
    input.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, at));
    Step();
  }
  // Foot buttons alone: the d-pad set stays hidden.
  TouchControls::SetFootButtonsVisible(true);
  input.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, left));
  Step();
  EXPECT_TRUE(TouchControls::WentDown("leftButton"));
  EXPECT_FALSE(input.touch().Layout("DPad"));
}

TEST_F(OverlayPointer, HidingAHeldControlLetsGo) {
  TouchControls::SetFootButtonsVisible(true);
  input.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, Centre("rightButton")));
  Step();
  ASSERT_TRUE(TouchControls::IsPressed("rightButton"));
  // The mouse button is still down; hiding has to release the control by itself, or it would stay
  // pressed with nothing on screen to lift.
  TouchControls::SetFootButtonsVisible(false);
  Step();
  EXPECT_TRUE(TouchControls::WentUp("rightButton"));
}

TEST_F(OverlayPointer, DraggingAcrossTheDPadSteersIt) {
  TouchControls::SetVisible(true);
  const Vec2 c = Centre("DPad");
  const float r = Radius("DPad");
  std::vector<float> values;
  auto read = [&](const SDL_Event& e) {
    input.HandleEvent(e);
    Step();
    values.push_back(TouchControls::GetAxis("DPad"));
  };
  read(Mouse(SDL_MOUSEBUTTONDOWN, c));
  // Full deflection is reached at 0.6 of the radius; the extra pixel makes up for mouse positions
  // being whole numbers.
  read(Mouse(SDL_MOUSEMOTION, c + Vec2{0.6f * r + 1, 0}));
  read(Mouse(SDL_MOUSEMOTION, c + Vec2{3 * r, 40}));  // far outside: clamped, still steering
  read(Mouse(SDL_MOUSEMOTION, c - Vec2{0.3f * r, 0}));
  read(Mouse(SDL_MOUSEBUTTONUP, c - Vec2{0.3f * r, 0}));
  ASSERT_EQ(values.size(), 5u);
  EXPECT_EQ(values[0], 0);
  EXPECT_EQ(values[1], 1);
  EXPECT_EQ(values[2], 1);
  // 0.3 of the radius is half of that 0.6, and a dead zone of 0.15 turns 0.5 into 0.35 / 0.85,
  // about 0.41. The tolerance covers the rounding to whole pixels.
  EXPECT_NEAR(values[3], -(0.5f - 0.15f) / 0.85f, 0.02f);
  EXPECT_EQ(values[4], 0);
}

TEST_F(OverlayPointer, FingersWorkTogether) {
  TouchControls::SetVisible(true);
  const Vec2 dpad = Centre("DPad");
  input.HandleEvent(Finger(SDL_FINGERDOWN, 1, dpad + Vec2{Radius("DPad") * 0.7f, 0}));
  input.HandleEvent(Finger(SDL_FINGERDOWN, 2, Centre("Jump")));
  input.HandleEvent(Finger(SDL_FINGERDOWN, 3, {640, 200}));  // the middle of the screen: the UI's
  Step();
  EXPECT_EQ(TouchControls::GetAxis("DPad"), 1);
  EXPECT_TRUE(TouchControls::WentDown("Jump"));
  EXPECT_TRUE(Input::PointerDown());
  EXPECT_NEAR(Input::PointerPosition().x, 640, 0.01f);

  input.HandleEvent(Finger(SDL_FINGERUP, 2, Centre("Jump")));
  input.HandleEvent(
      Finger(SDL_FINGERMOTION, 4, {100, 100}));  // a second free finger is not the pointer
  Step();
  EXPECT_TRUE(TouchControls::WentUp("Jump"));
  EXPECT_EQ(TouchControls::GetAxis("DPad"), 1) << "the d-pad finger is still down";
  // Finger 3 owns the pointer, so the motion of finger 4 must not move it.
  EXPECT_NEAR(Input::PointerPosition().x, 640, 0.01f);

  SDL_Event copy = Mouse(SDL_MOUSEBUTTONUP, {640, 200});
  copy.button.which = SDL_TOUCH_MOUSEID;  // SDL's mouse copy of a touch
  input.HandleEvent(copy);
  Step();
  // Were the copy taken for a real mouse, it would release the pointer that finger 3 still holds.
  EXPECT_TRUE(Input::PointerHeld());
}

TEST_F(InputTest, ScriptedPointerDrivesTheOverlayByPosition) {
  TouchControls::SetVisible(true);
  const Vec2 fire = input.touch().Layout("Fire1")->centre;
  // The script gives coordinates and no control name, so the overlay must find Fire1 by position.
  // The release at 0 0 lies outside the circle and still lets go.
  Script("1 pointer " + std::to_string(fire.x) + " " + std::to_string(fire.y) +
         " down\n3 pointer 0 0 up");
  EXPECT_EQ(TouchTrace("Fire1", 5), ".DHU.");
}

TEST_F(InputTest, LayoutFitsTheScreenWithoutOverlaps) {
  TouchControls::SetVisible(true);
  TouchControls::SetFootButtonsVisible(true);
  const char* names[] = {"DPad", "Jump", "Fire1", "leftButton", "rightButton"};
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{2400, 1080}, std::pair{720, 1280}}) {
    TouchControls::SetScreenSize(w, h);
    for (const char* a : names) {
      const auto ca = input.touch().Layout(a);
      ASSERT_TRUE(ca);
      EXPECT_GE(ca->centre.x - ca->radius, 0) << a << " at " << w << "x" << h;
      EXPECT_LE(ca->centre.x + ca->radius, w) << a;
      EXPECT_GE(ca->centre.y - ca->radius, 0) << a;
      EXPECT_LE(ca->centre.y + ca->radius, h) << a;
      for (const char* b : names) {
        const auto cb = input.touch().Layout(b);
        // Comparing pointers is enough, since a and b both come from names.
        if (a == b) continue;
        EXPECT_GT(glm::length(ca->centre - cb->centre), ca->radius + cb->radius)
            << a << " and " << b;
      }
    }
    EXPECT_LT(input.touch().Layout("DPad")->centre.x, w / 2.0f);
    EXPECT_GT(input.touch().Layout("Jump")->centre.x, w / 2.0f);
  }
}

/// Draws into a software renderer and reads back pixels.
class OverlayDrawing : public InputTest {
 protected:
  OverlayDrawing()
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, 640, 360, 32, SDL_PIXELFORMAT_RGBA8888)),
        renderer_(surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr) {}
  ~OverlayDrawing() override {
    // The renderer draws into the surface, so it goes first.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  /// Brightness (red channel) at a pixel after drawing the overlay on black.
  std::function<int(Vec2)> Draw() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    TouchControls::Draw(renderer_, 640, 360);
    SDL_RenderPresent(renderer_);
    // The returned function reads the surface when it is called, not a copy made now, so it shows
    // whatever was drawn last. Numbers wanted for a comparison have to be read before the next
    // Draw.
    return [this](Vec2 at) {
      // pitch is the length of a row in bytes and may include padding, hence the step in bytes
      // before the cast to pixels.
      const auto* row =
          static_cast<const Uint8*>(surface_->pixels) + static_cast<int>(at.y) * surface_->pitch;
      const Uint32 pixel = reinterpret_cast<const Uint32*>(row)[static_cast<int>(at.x)];
      Uint8 r, g, b, a;
      SDL_GetRGBA(pixel, surface_->format, &r, &g, &b, &a);
      return static_cast<int>(r);
    };
  }
  // Declared before renderer_ so that it is initialised first; the renderer is created from it.
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
};

TEST_F(OverlayDrawing, PaintsOnlyTheShownControlsTranslucent) {
  ASSERT_NE(renderer_, nullptr) << SDL_GetError();
  auto hidden = Draw();
  EXPECT_EQ(hidden({100, 200}), 0);

  TouchControls::SetVisible(true);
  Draw();  // lays the controls out on this screen
  const auto jump = input.touch().Layout("Jump");
  const auto dpad = input.touch().Layout("DPad");
  ASSERT_TRUE(jump && dpad);
  const Vec2 jumpRim = jump->centre + Vec2{0, jump->radius * 0.8f};
  auto pixel = Draw();
  const int idle = pixel(jumpRim);
  EXPECT_GT(idle, 0);
  EXPECT_LT(idle, 255) << "the controls let the game show through";
  EXPECT_GT(pixel(dpad->centre), 0);
  EXPECT_EQ(pixel({320, 40}), 0) << "nothing drawn away from the controls";
  EXPECT_EQ(pixel(input.touch().screenSize() - Vec2{20, 20}), 0) << "foot buttons hidden";

  Script("0 touch Jump press");
  Step();
  pixel = Draw();
  EXPECT_GT(pixel(jumpRim), idle) << "a held control is drawn brighter";
}
