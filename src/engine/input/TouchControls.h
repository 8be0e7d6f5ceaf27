#pragma once
// On-screen controls for touch screens: a d-pad on the left (a horizontal axis), Jump and Fire1
// on the right, Pause in the top right corner, and two foot buttons, leftButton and rightButton,
// in the bottom corners. Fingers,
// the mouse, the input script and bound keys all press them.
#include <SDL2/SDL_render.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/input/InputState.h"

namespace engine {

/// The controls and their state; one per input system.
class TouchOverlay {
 public:
  static constexpr std::string_view kDPad = "DPad";
  /// Jump, Fire1, Pause, leftButton or rightButton: the controls that are pressed rather than
  /// steered.
  static bool IsButton(std::string_view name);
  /// How a player finds control `name` on the screen ("the arrow button on the right"); empty
  /// for a name that is no control.
  static std::string_view Describe(std::string_view name);

  using Callback = std::function<void()>;
  struct Circle {
    Vec2 centre{0, 0};
    float radius = 0;
  };

  void SetVisible(bool visible);
  bool visible() const { return visible_; }
  void SetFootButtonsVisible(bool visible);
  bool footButtonsVisible() const { return footVisible_; }
  /// While covered (a screen over the game takes the input) no control is shown or touched,
  /// whatever its own visibility; uncovered, each shows as it was.
  void SetCovered(bool covered);
  bool covered() const { return covered_; }
  /// The screen the controls are laid out on, in the pixels pointer positions use. Draw sets it
  /// from its arguments; until then it is 1280 x 720.
  void SetScreenSize(int width, int height);
  Vec2 screenSize() const { return screen_; }
  /// Where a control is drawn and touched, or nothing while it is hidden or unknown.
  std::optional<Circle> Layout(std::string_view name) const;

  /// A contact (finger or mouse) went down at `position`. True when it landed on a shown
  /// control, which then owns the contact until it is released.
  bool Press(std::int64_t contact, Vec2 position);
  /// True when the contact is owned by a control (a finger dragged across the d-pad steers it).
  bool Drag(std::int64_t contact, Vec2 position);
  bool Release(std::int64_t contact);

  // The script's touch verbs; they work whether or not the controls are shown.
  void ScriptPress(std::string_view name);
  void ScriptRelease(std::string_view name);
  void ScriptTap(std::string_view name);
  void ScriptDPad(float value);
  /// Keys or gamepad buttons bound to control `name`: held now, pressed since the last frame.
  void Feed(std::string_view name, bool held, bool pressed);

  /// Once per frame after every source was applied: takes the frame's edges and runs callbacks.
  void Update();

  /// -1..1 for "DPad"; 0 for anything else.
  float GetAxis(std::string_view name) const;
  bool IsPressed(std::string_view name) const;
  bool WentDown(std::string_view name) const;
  bool WentUp(std::string_view name) const;
  /// Calls `onPress` on the frame the control goes down and `onUp` on the frame it comes up
  /// (either may be empty). Returns an id for Unsubscribe, or 0 for an unknown control.
  int Subscribe(std::string_view name, Callback onPress, Callback onUp);
  void Unsubscribe(int id);

  /// Paints the shown controls with semi-transparent shapes; an overlay of the renderer.
  void Draw(SDL_Renderer* renderer, int width, int height);

 private:
  struct Control {
    std::string_view name;
    bool foot = false;
    ButtonState state;
    int contacts = 0;
    bool scriptHeld = false;
    bool fedHeld = false;
    bool pressed = false;  // some source went down since the last update
  };
  struct Subscription {
    std::size_t control;
    Callback onPress;
    Callback onUp;
  };

  Control* Find(std::string_view name);
  const Control* Find(std::string_view name) const;
  bool Shown(const Control& c) const { return !covered_ && (c.foot ? footVisible_ : visible_); }
  Circle CircleOf(std::size_t index) const;
  void SteerDPad(Vec2 position);
  void DropHiddenContacts();

  std::array<Control, 6> controls_{{{"DPad", false, {}, 0, false, false, false},
                                    {"Jump", false, {}, 0, false, false, false},
                                    {"Fire1", false, {}, 0, false, false, false},
                                    {"leftButton", true, {}, 0, false, false, false},
                                    {"rightButton", true, {}, 0, false, false, false},
                                    {"Pause", false, {}, 0, false, false, false}}};
  std::map<std::int64_t, std::size_t> owners_;  // contact -> control
  float touchDPad_ = 0;
  float scriptDPad_ = 0;
  float dpad_ = 0;  // this frame's value
  bool visible_ = false;
  bool footVisible_ = false;
  bool covered_ = false;
  Vec2 screen_{1280, 720};
  std::map<int, Subscription> subscriptions_;
  int nextSubscription_ = 1;
};

/// The current world's touch controls, for game code; harmless when the world has no input.
class TouchControls {
 public:
  static float GetAxis(std::string_view name);
  /// Jump or Fire1 went down this frame.
  static bool GetButtonDown(std::string_view name);
  static bool IsPressed(std::string_view name);
  static bool WentDown(std::string_view name);
  static bool WentUp(std::string_view name);
  static int Subscribe(std::string_view name, TouchOverlay::Callback onPress,
                       TouchOverlay::Callback onUp);
  static void Unsubscribe(int id);
  /// The d-pad, Jump and Fire1 (touch platforms).
  static void SetVisible(bool visible);
  /// The two foot buttons (levels that use them, on every platform).
  static void SetFootButtonsVisible(bool visible);
  static void SetCovered(bool covered);
  static void SetScreenSize(int width, int height);
  static void Draw(SDL_Renderer* renderer, int width, int height);
  /// Whether any control is shown, so that Draw draws something.
  static bool Shows();
};

}  // namespace engine
