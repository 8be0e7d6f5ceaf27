/*
 * Keeps one process-wide set of settings and moves it between the JSON file, memory and the
 * engine. Load parses the file and lets FromJson check it field by field, Save writes the current
 * values back through ToJson, and Apply pushes them into the audio, input and render systems of a
 * world. Apply also leaves callbacks behind that read or change the current settings later, so a
 * focus change or the fullscreen key works on the values of that moment.
 */
#include "game/Settings.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchControls.h"
#include "engine/platform/Platform.h"
#include "engine/render/Display.h"
#include "engine/render/RenderSystem.h"
#include "game/GameManager.h"
#include "nrbf/AtomicFile.h"
#include "screens/SettingsScreen.h"

using nlohmann::json;

namespace {

constexpr const char* kFileName = "settings.json";

/// Reads one field into `out` when it is good; says what is wrong otherwise.
class FieldReader {
 public:
  // Both arguments are kept as references, so the file name and the error list must outlive the
  // reader.
  FieldReader(const std::string& file, std::vector<std::string>& errors) : file_(file), errors_(errors) {}

  void Volume(const json& value, const std::string& field, float& out) const {
    // The range is tested on the double, before the value is narrowed to float. A whole number
    // such as 1 passes too; 1.5 or "0.5" goes to Fail and leaves `out` untouched.
    if (value.is_number() && value.get<double>() >= 0 && value.get<double>() <= 1) {
      out = value.get<float>();
    } else {
      Fail(field, "expected a number from 0 to 1, got " + value.dump());
    }
  }
  void Flag(const json& value, const std::string& field, bool& out) const {
    if (value.is_boolean()) {
      out = value.get<bool>();
    } else {
      Fail(field, "expected true or false, got " + value.dump());
    }
  }
  void Size(const json& value, const std::string& field, int& width, int& height) const {
    const auto side = [](const json& v, int least) {
      // Compared as long long, so 4294968576 is refused instead of being cut down to 1280 by an
      // int. A number written as 1280.0 is not an integer to the parser and is refused as well.
      return v.is_number_integer() && v.get<long long>() >= least && v.get<long long>() <= Settings::kMaxWindowSide;
    };
    // Both sides are checked before either is written: [1280, 100] fails on its height, and the
    // default width stays along with the default height.
    if (value.is_array() && value.size() == 2 && side(value[0], Settings::kMinWindowWidth) &&
        side(value[1], Settings::kMinWindowHeight)) {
      width = value[0].get<int>();
      height = value[1].get<int>();
    } else {
      Fail(field, "expected [width, height] in whole pixels, at least " + std::to_string(Settings::kMinWindowWidth) +
                      "x" + std::to_string(Settings::kMinWindowHeight) + ", got " + value.dump());
    }
  }
  void Fail(const std::string& field, const std::string& what) const {
    errors_.push_back(file_ + ": " + field + ": " + what + "; the default is kept");
  }

 private:
  const std::string& file_;
  std::vector<std::string>& errors_;
};

bool IsSettingsField(const std::string& key) {
  // These names must match the ones FromJson reads. A field missing here would still be read, but
  // a file holding only that field would count as foreign and be set aside.
  for (const char* known : {"musicVolume", "effectsVolume", "fullscreen", "windowSize", "muteOnFocusLoss",
                            "pauseOnFocusLoss", "drawWhenUnfocused", "showTouchControls"}) {
    if (key == known) return true;
  }
  return false;
}

/// A file that holds something else than settings: not an object, or one with none of the fields.
bool Foreign(const json& j) {
  if (!j.is_object()) return true;
  // An empty object is accepted as settings that leave everything at its default.
  if (j.empty()) return false;
  for (const auto& [key, value] : j.items()) {
    // One known name is enough, whatever its value: {"musicVolume": "loud", "x": 1} is not
    // foreign, and FromJson then reports both entries.
    if (IsSettingsField(key)) return false;
  }
  return true;
}

}  // namespace

json Settings::ToJson() const {
  // The pair of window sides becomes a JSON array, because the library makes an object only from
  // pairs that begin with a string. That is the form the reader's Size expects.
  return {{"musicVolume", musicVolume},         {"effectsVolume", effectsVolume},
          {"fullscreen", fullscreen},           {"windowSize", {windowWidth, windowHeight}},
          {"muteOnFocusLoss", muteOnFocusLoss}, {"pauseOnFocusLoss", pauseOnFocusLoss},
          {"drawWhenUnfocused", drawWhenUnfocused}, {"showTouchControls", showTouchControls}};
}

Settings Settings::FromJson(const json& j, const std::string& file, std::vector<std::string>& errors) {
  // Starts from the defaults, so a field that is absent or refused needs no handling of its own.
  Settings s;
  const FieldReader read(file, errors);
  for (const auto& [key, value] : j.items()) {
    if (key == "musicVolume") {
      read.Volume(value, key, s.musicVolume);
    } else if (key == "effectsVolume") {
      read.Volume(value, key, s.effectsVolume);
    } else if (key == "fullscreen") {
      read.Flag(value, key, s.fullscreen);
    } else if (key == "windowSize") {
      read.Size(value, key, s.windowWidth, s.windowHeight);
    } else if (key == "muteOnFocusLoss") {
      read.Flag(value, key, s.muteOnFocusLoss);
    } else if (key == "pauseOnFocusLoss") {
      read.Flag(value, key, s.pauseOnFocusLoss);
    } else if (key == "drawWhenUnfocused") {
      read.Flag(value, key, s.drawWhenUnfocused);
    } else if (key == "showTouchControls") {
      read.Flag(value, key, s.showTouchControls);
    } else {
      errors.push_back(file + ": " + key + ": unknown field, ignored");
    }
  }
  return s;
}

Settings& Settings::Current() {
  static Settings current;
  return current;
}

void Settings::Load(const std::string& folder) {
  const std::string path = folder + "/" + kFileName;
  // Reset first, so that each early return below leaves the defaults and not the values of an
  // earlier load.
  Current() = Settings{};
  std::error_code ec;
  // With the error code the check does not throw; a path that cannot be examined is treated like a
  // file that is not there.
  if (!std::filesystem::exists(path, ec)) return;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  const std::optional<json> j = engine::ParseJson(text.str(), path, error);
  if (!j || Foreign(*j)) {
    // Set aside rather than overwritten by the next save: it may be worth a look.
    const auto aside = nrbf::SetAside(path);
    // If `j` has a value, the text was valid JSON but foreign; otherwise the message from parsing
    // is used. The outcome of the move is reported in the same line.
    engine::Log::Error((j ? path + ": holds no settings" : error) + "; " +
                       (aside ? "moved to " + aside->string() : aside.error().message) +
                       ", the default settings are used");
    return;
  }
  std::vector<std::string> errors;
  Current() = FromJson(*j, path, errors);
  for (const std::string& e : errors) engine::Log::Error(e);
  engine::Log::Info(path + ": settings loaded");
}

bool Settings::Save(const std::string& folder) {
  const std::string path = folder + "/" + kFileName;
  const std::string text = Current().ToJson().dump(1) + "\n";
  const auto status = nrbf::ReplaceFileAtomically(
      path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  if (!status) {
    engine::Log::Error(path + ": the settings could not be saved: " + status.error().message);
    return false;
  }
  return true;
}

void Settings::Apply(engine::World& world, bool window) {
  const Settings& s = Current();
  if (auto* audio = world.GetSystem<engine::AudioSystem>()) {
    audio->SetGroupVolume(engine::AudioGroup::Music, s.musicVolume);
    audio->SetGroupVolume(engine::AudioGroup::Effects, s.effectsVolume);
    if (auto* input = world.GetSystem<engine::InputSystem>()) {
      // The handler below acts on later focus changes, so the present state has to be set here.
      audio->SetMuted(s.muteOnFocusLoss && !input->focused());
      input->focusHandler = [audio](bool focused) {
        // Reads Current when called instead of a captured copy, so a changed option counts from
        // the next focus change. The captured audio pointer must stay valid as long as the handler
        // can be called.
        audio->SetMuted(Current().muteOnFocusLoss && !focused);
      };
    }
  }
  if (auto* render = world.GetSystem<engine::RenderSystem>()) {
    render->SetDrawWhenUnfocused(s.drawWhenUnfocused);
    // The key is a shortcut for the settings screen's toggle, so it is kept the same way.
    render->fullscreenToggled = [](bool nowFullscreen) {
      Current().fullscreen = nowFullscreen;
      Save(engine::Platform::DataFolder());
      // Refreshed after the value has changed, so that an existing screen can show the new state.
      if (SettingsScreen* screen = SettingsScreen::instance()) screen->Refresh();
    };
  }
  if (!s.showTouchControls) {
    // Hiding is done directly, while showing goes through the manager; without a manager in the
    // world the controls are left as they are.
    engine::TouchControls::SetVisible(false);
  } else if (GameManager* manager = world.FindObjectOfType<GameManager>()) {
    manager->ShowJoysticks();
  }
  if (auto* render = world.GetSystem<engine::RenderSystem>(); render && window) {
    engine::Display& display = render->display();
    display.SetFullscreen(s.fullscreen);
    // The size is applied after fullscreen has been switched off, and not at all in fullscreen,
    // where the stored size just waits for the return to a window.
    if (!s.fullscreen) display.SetWindowSize(s.windowWidth, s.windowHeight);
  }
}
