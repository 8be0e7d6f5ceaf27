#pragma once
// What game code reads: the current world's input, by the names bound in input.json. Every call
// answers neutrally (0, false) when the world has no input system.
#include <SDL2/SDL_scancode.h>

#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class Input {
 public:
  /// -1..1; keys give -1, 0 or 1 at once, sticks are dead-zoned.
  static float GetAxis(std::string_view name);
  /// -1, 0 or 1.
  static float GetAxisRaw(std::string_view name);
  static bool GetButton(std::string_view name);
  /// Went down this frame.
  static bool GetButtonDown(std::string_view name);
  /// Came up this frame.
  static bool GetButtonUp(std::string_view name);
  /// A key went down this frame (debug keys; game actions use buttons).
  static bool GetKeyDown(SDL_Scancode key);
  /// Some key, gamepad button, bound button or the pointer went down this frame.
  static bool AnyKeyDown();
  /// The window lost the focus this frame (the player switched away).
  static bool FocusLost();
  /// Screen pixels.
  static Vec2 PointerPosition();
  static bool PointerDown();
  static bool PointerHeld();
  static bool PointerUp();
};

}  // namespace engine
