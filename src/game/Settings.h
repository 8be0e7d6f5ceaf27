#pragma once
// The player's settings, kept in <data folder>/settings.json:
//
//   {"musicVolume": 0.8, "effectsVolume": 1, "fullscreen": false, "windowSize": [1280, 720],
//    "muteOnFocusLoss": true, "pauseOnFocusLoss": true, "drawWhenUnfocused": true,
//    "showTouchControls": true}
//
// The key bindings live beside it in input.json, the override of the game's own bindings.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace engine {
class World;
}

struct Settings {
  static constexpr int kMinWindowWidth = 640;
  static constexpr int kMinWindowHeight = 360;
  static constexpr int kMaxWindowSide = 16384;

  float musicVolume = 1;
  float effectsVolume = 1;
  bool fullscreen = false;
  /// The window's size when not fullscreen.
  int windowWidth = 1280;
  int windowHeight = 720;
  bool muteOnFocusLoss = true;
  bool pauseOnFocusLoss = true;
  /// False saves the drawing while another window has the focus.
  bool drawWhenUnfocused = true;
  /// The touch build's on-screen controls.
  bool showTouchControls = true;

  bool operator==(const Settings&) const = default;

  nlohmann::json ToJson() const;
  /// Takes every good field of `json` and keeps the default of every other, with one message
  /// per bad field ("settings.json: musicVolume: ...") appended to `errors`.
  static Settings FromJson(const nlohmann::json& json, const std::string& file, std::vector<std::string>& errors);

  /// The settings of this run: those read at start, as the settings screen changes them.
  static Settings& Current();
  /// Reads `folder`/settings.json into Current. No file gives the defaults; a file that is not
  /// a settings object (damaged, or another program's) is set aside as settings.json.broken-<date>-<time> and
  /// reported, and the defaults are used; each bad field is reported and keeps its default.
  static void Load(const std::string& folder);
  /// Writes Current to `folder`/settings.json, atomically; false (logged) when it cannot.
  static bool Save(const std::string& folder);
  /// Hands Current to the world: volumes and muting to the audio, the window to the display,
  /// the touch controls' visibility. `window` is false when the command line chose the window.
  static void Apply(engine::World& world, bool window);
};
