#pragma once
// Small pieces shared by the input devices, the script and the touch overlay.
#include <bitset>
#include <cstddef>

namespace engine {

/// What a pointer (the mouse, a finger, a scripted pointer) did.
enum class PointerPhase { Down, Move, Up };

/// A logical button seen frame by frame. A press that is released again before the frame begins
/// still counts: the button is down (and held) for that frame and up the next.
class ButtonState {
 public:
  /// Once per frame: `held` = some source is held now, `pressed` = some source went down since
  /// the last update.
  void Update(bool held, bool pressed) {
    const bool now = held || pressed;
    down_ = now && !held_;
    up_ = !now && held_;
    held_ = now;
  }
  /// The bindings changed: a source held now under the new ones was already down, so the next
  /// update gives no press for it.
  void KeepHeld(bool heldNow) { held_ = held_ || heldNow; }
  bool held() const { return held_; }
  bool down() const { return down_; }
  bool up() const { return up_; }

 private:
  bool held_ = false;
  bool down_ = false;
  bool up_ = false;
};

/// The digital switches of one device (keys of a keyboard, buttons of a gamepad). Events arrive
/// between frames; BeginFrame makes the presses since the last frame that frame's presses.
template <std::size_t N>
struct Switches {
  std::bitset<N> held;
  std::bitset<N> pressed;  // went down during the events of this frame

  void Down(std::size_t i) {
    if (i >= N) return;
    held.set(i);
    pending_.set(i);
  }
  void Up(std::size_t i) {
    if (i < N) held.reset(i);
  }
  void BeginFrame() {
    pressed = pending_;
    pending_.reset();
  }

 private:
  std::bitset<N> pending_;
};

/// An analogue value with the dead zone cut out and the rest stretched back to the full range:
/// |value| <= deadZone gives 0, and ±1 stays ±1.
inline float ApplyDeadZone(float value, float deadZone) {
  const float magnitude = value < 0 ? -value : value;
  if (magnitude <= deadZone || deadZone >= 1) return 0;
  const float scaled = (magnitude - deadZone) / (1 - deadZone);
  const float clamped = scaled > 1 ? 1 : scaled;
  return value < 0 ? -clamped : clamped;
}

}  // namespace engine
