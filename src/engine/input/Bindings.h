#pragma once
// Named axes, buttons and actions bound to keys and gamepad controls, read from JSON:
//
//   {"deadZone": 0.25,
//    "axes":    {"Horizontal": {"negative": ["Left", "A"], "positive": ["Right", "D"],
//                               "gamepadAxis": "leftx", "gamepadNegative": ["dpleft"],
//                               "gamepadPositive": ["dpright"]}},
//    "buttons": {"Jump": {"keys": ["Space"], "gamepad": ["a"]}},
//    "actions": {"leftButton": {"keys": ["Q"], "gamepad": ["leftshoulder"]}}}
//
// Keys go by SDL scancode name, gamepad controls by SDL game controller name.
#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_scancode.h>

#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ButtonBinding {
  std::vector<SDL_Scancode> keys;
  std::vector<SDL_GameControllerButton> gamepad;
};

struct AxisBinding {
  std::vector<SDL_Scancode> negative;
  std::vector<SDL_Scancode> positive;
  SDL_GameControllerAxis gamepadAxis = SDL_CONTROLLER_AXIS_INVALID;
  /// Flips the stick, so that up on "lefty" (negative in SDL) reads as positive.
  bool invertGamepadAxis = false;
  std::vector<SDL_GameControllerButton> gamepadNegative;
  std::vector<SDL_GameControllerButton> gamepadPositive;
};

struct Bindings {
  /// Stick deflection (0..1) below which an analogue axis reads 0.
  float deadZone = 0.25f;
  std::map<std::string, AxisBinding> axes;
  std::map<std::string, ButtonBinding> buttons;
  /// Touch-overlay actions ("leftButton") that keys and gamepad buttons can press too.
  std::map<std::string, ButtonBinding> actions;

  /// Lays `json` over these bindings: an entry replaces only the fields it names, and new names
  /// are added. Each problem is appended to `errors` as "file: field: what", and the field it
  /// concerns is left as it was.
  void Merge(const nlohmann::json& json, const std::string& file, std::vector<std::string>& errors);
};

/// What the player holds.
enum class InputDevice { Keyboard, Gamepad };

/// The controls bound to the button, action or axis `name` on `device`, as a player names them:
/// "Space or Z", "A", "Left/Right or A/D", "left stick or D-pad". Empty when nothing on that
/// device is bound to it.
std::string DescribeBinding(const Bindings& bindings, std::string_view name, InputDevice device);

/// Reads and merges the bindings file at `path` over `into`. Returns false with `errors` when the
/// file cannot be read or parsed; a file that parses but has bad fields returns true with errors.
bool MergeBindingsFile(const std::string& path, Bindings& into, std::vector<std::string>& errors);

}  // namespace engine
