/*
 * Reads control bindings from JSON, lays them over a set that already exists, and puts bindings
 * into readable words. MergeBindingsFile parses a file and hands it to Bindings::Merge, which
 * sends each table through MergeTable to MergeButton or MergeAxis, and lists of names on to
 * ReadList. A bad field does not stop the merge: it adds a line to the caller's error list and
 * keeps its earlier value, and the rest still applies. DescribeBinding goes the other way, from
 * stored controls to text such as "Left/Right or A/D".
 */
#include "engine/input/Bindings.h"

#include <SDL2/SDL_keyboard.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "engine/core/Json.h"
#include "engine/core/SceneFile.h"

namespace engine {
namespace {

using nlohmann::json;

/// Collects problems, each naming the file and the field.
struct Report {
  // Both members refer to the caller's objects, so a Report must not outlive the Merge call that
  // made it. A line reads like "input.json: axes.Move.positive[1]: unknown key 'Foo'".
  const std::string& file;
  std::vector<std::string>& errors;
  void Fail(const std::string& field, const std::string& what) const {
    errors.push_back(file + ": " + field + ": " + what);
  }
};

std::optional<SDL_Scancode> KeyByName(const std::string& name) {
  const SDL_Scancode code = SDL_GetScancodeFromName(name.c_str());
  if (code == SDL_SCANCODE_UNKNOWN) return std::nullopt;
  return code;
}

// Takes SDL's own strings, such as "leftshoulder" or "dpup", not the labels PadButtonName shows
// ("LB", "D-pad up").
std::optional<SDL_GameControllerButton> PadButtonByName(const std::string& name) {
  const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name.c_str());
  if (b == SDL_CONTROLLER_BUTTON_INVALID) return std::nullopt;
  return b;
}

/// A list of names, each turned into a control by `lookup`; all or nothing.
template <class T, class Lookup>
void ReadList(const json& value, const std::string& field, const char* kind, Lookup lookup,
              std::vector<T>& out, const Report& report) {
  if (!value.is_array()) {
    report.Fail(field, std::string("expected a list of ") + kind + " names");
    return;
  }
  // Built aside and moved over out only when every name is known, so a bad entry never leaves half
  // a list. It replaces the earlier controls and does not add to them: A and Left met by a list of
  // just D gives D, and an empty list unbinds. The loop goes on after a bad name, to report them
  // all in one run.
  std::vector<T> list;
  bool ok = true;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const std::string at = field + "[" + std::to_string(i) + "]";
    if (!value[i].is_string()) {
      report.Fail(at, std::string("expected a ") + kind + " name");
      ok = false;
    } else if (auto control = lookup(value[i].get<std::string>())) {
      list.push_back(*control);
    } else {
      report.Fail(at, std::string("unknown ") + kind + " '" + value[i].get<std::string>() + "'");
      ok = false;
    }
  }
  if (ok) out = std::move(list);
}

void ReadKeys(const json& v, const std::string& field, std::vector<SDL_Scancode>& out,
              const Report& report) {
  ReadList(v, field, "key", KeyByName, out, report);
}

void ReadPadButtons(const json& v, const std::string& field,
                    std::vector<SDL_GameControllerButton>& out, const Report& report) {
  ReadList(v, field, "gamepad button", PadButtonByName, out, report);
}

void MergeButton(const json& entry, const std::string& at, ButtonBinding& b, const Report& report) {
  for (const auto& [key, value] : entry.items()) {
    const std::string field = at + "." + key;
    if (key == "keys") {
      ReadKeys(value, field, b.keys, report);
    } else if (key == "gamepad") {
      ReadPadButtons(value, field, b.gamepad, report);
    } else {
      report.Fail(field, "unknown field (expected keys or gamepad)");
    }
  }
}

void MergeAxis(const json& entry, const std::string& at, AxisBinding& a, const Report& report) {
  for (const auto& [key, value] : entry.items()) {
    const std::string field = at + "." + key;
    if (key == "negative") {
      ReadKeys(value, field, a.negative, report);
    } else if (key == "positive") {
      ReadKeys(value, field, a.positive, report);
    } else if (key == "gamepadNegative") {
      ReadPadButtons(value, field, a.gamepadNegative, report);
    } else if (key == "gamepadPositive") {
      ReadPadButtons(value, field, a.gamepadPositive, report);
    } else if (key == "gamepadAxis") {
      // A value that is not a string is turned into the invalid axis, so both faults share one
      // message and get<std::string>() is not called on the wrong type, which would throw.
      const SDL_GameControllerAxis axis =
          value.is_string() ? SDL_GameControllerGetAxisFromString(value.get<std::string>().c_str())
                            : SDL_CONTROLLER_AXIS_INVALID;
      if (axis == SDL_CONTROLLER_AXIS_INVALID) {
        report.Fail(field, "expected a gamepad axis name (leftx, lefty, rightx, righty, ...)");
      } else {
        // Changed only by a valid name, so a file can pick another axis but has no way to take the
        // axis away.
        a.gamepadAxis = axis;
      }
    } else if (key == "invertGamepadAxis") {
      if (value.is_boolean()) {
        a.invertGamepadAxis = value.get<bool>();
      } else {
        report.Fail(field, "expected true or false");
      }
    } else {
      report.Fail(field, "unknown field");
    }
  }
}

template <class Binding, class MergeEntry>
void MergeTable(const json& table, const std::string& at, std::map<std::string, Binding>& into,
                MergeEntry mergeEntry, const Report& report) {
  if (!table.is_object()) {
    report.Fail(at, "expected an object of name: binding");
    return;
  }
  for (const auto& [name, entry] : table.items()) {
    const std::string field = at + "." + name;
    if (!entry.is_object()) {
      report.Fail(field, "expected an object");
      continue;
    }
    // Works on a copy of the binding so far, or on a default one for a new name, so fields left
    // out of the entry keep their value: a file giving only "gamepad" leaves the keys alone. The
    // copy is stored even when some of its fields were refused, so a new name then exists with
    // defaults in those.
    Binding merged = into.contains(name) ? into.at(name) : Binding{};
    mergeEntry(entry, field, merged, report);
    into[name] = std::move(merged);
  }
}

/// "A or B or C", each name once, empty names left out.
std::string JoinOr(const std::vector<std::string>& names) {
  std::vector<std::string> shown;
  for (const std::string& n : names) {
    if (!n.empty() && std::find(shown.begin(), shown.end(), n) == shown.end()) shown.push_back(n);
  }
  std::string out;
  for (const std::string& n : shown) out += (out.empty() ? "" : " or ") + n;
  return out;
}

// SDL gives an empty string, not null, for a key without a name; JoinOr leaves it out.
std::string KeyName(SDL_Scancode key) { return SDL_GetScancodeName(key); }

bool IsDPad(SDL_GameControllerButton b) {
  // Relies on SDL numbering up, down, left and right in a row.
  return b >= SDL_CONTROLLER_BUTTON_DPAD_UP && b <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
}

std::string PadButtonName(SDL_GameControllerButton button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "LB";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "RB";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "D-pad up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "D-pad down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "D-pad left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "D-pad right";
    default: break;
  }
  // The face and menu buttons read as printed on the pad: "a" is A, "start" Start.
  const char* sdlName = SDL_GameControllerGetStringForButton(button);
  std::string name = sdlName ? sdlName : "";
  // The cast matters: toupper is undefined for a negative char.
  if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}

template <class Control, class NameOf>
std::vector<std::string> Names(const std::vector<Control>& controls, NameOf nameOf) {
  std::vector<std::string> out;
  for (Control c : controls) out.push_back(nameOf(c));
  return out;
}

/// "Left/Right" for each pair of opposite controls, an unpaired one alone.
template <class Control, class NameOf>
std::vector<std::string> Pairs(const std::vector<Control>& negative, const std::vector<Control>& positive,
                               NameOf nameOf) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < std::max(negative.size(), positive.size()); ++i) {
    // Matched by position, so the order of the two lists counts: negative Left, A with positive
    // Right gives "Left/Right" and "A".
    const std::string n = i < negative.size() ? nameOf(negative[i]) : "";
    const std::string p = i < positive.size() ? nameOf(positive[i]) : "";
    out.push_back(n.empty() || p.empty() ? n + p : n + "/" + p);
  }
  return out;
}

std::string StickName(SDL_GameControllerAxis axis) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
    case SDL_CONTROLLER_AXIS_LEFTY: return "left stick";
    case SDL_CONTROLLER_AXIS_RIGHTX:
    case SDL_CONTROLLER_AXIS_RIGHTY: return "right stick";
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return "left trigger";
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return "right trigger";
    default: return "";
  }
}

std::string DescribeAxis(const AxisBinding& a, InputDevice device) {
  if (device == InputDevice::Keyboard) return JoinOr(Pairs(a.negative, a.positive, KeyName));
  std::vector<std::string> names{StickName(a.gamepadAxis)};
  // Both directions on the d-pad read as one control.
  if (!a.gamepadNegative.empty() && std::all_of(a.gamepadNegative.begin(), a.gamepadNegative.end(), IsDPad) &&
      std::all_of(a.gamepadPositive.begin(), a.gamepadPositive.end(), IsDPad)) {
    // For the left stick's x axis with d-pad left and right this gives "left stick or D-pad"; with
    // the shoulder buttons in their place the branch below gives "left stick or LB/RB".
    names.push_back("D-pad");
  } else {
    const auto pairs = Pairs(a.gamepadNegative, a.gamepadPositive, PadButtonName);
    names.insert(names.end(), pairs.begin(), pairs.end());
  }
  return JoinOr(names);
}

std::string DescribeButton(const ButtonBinding& b, InputDevice device) {
  return device == InputDevice::Keyboard ? JoinOr(Names(b.keys, KeyName)) : JoinOr(Names(b.gamepad, PadButtonName));
}

}  // namespace

std::string DescribeBinding(const Bindings& bindings, std::string_view name, InputDevice device) {
  const std::string key(name);
  // Buttons come first, then actions, then axes, so a name used in several tables is described
  // from the first that has it. An unknown name and a binding with no controls for the device both
  // give an empty string.
  if (const auto it = bindings.buttons.find(key); it != bindings.buttons.end()) return DescribeButton(it->second, device);
  if (const auto it = bindings.actions.find(key); it != bindings.actions.end()) return DescribeButton(it->second, device);
  if (const auto it = bindings.axes.find(key); it != bindings.axes.end()) return DescribeAxis(it->second, device);
  return "";
}

void Bindings::Merge(const json& j, const std::string& file, std::vector<std::string>& errors) {
  const Report report{file, errors};
  if (!j.is_object()) {
    errors.push_back(file + ": expected a JSON object with deadZone, axes, buttons and actions");
    return;
  }
  for (const auto& [key, value] : j.items()) {
    if (key == "deadZone") {
      // Tested after conversion to float, the type that is stored: 0.9999999999 becomes 1 and is
      // refused.
      if (value.is_number() && value.get<float>() >= 0 && value.get<float>() < 1) {
        deadZone = value.get<float>();
      } else {
        report.Fail(key, "expected a number from 0 up to (not including) 1");
      }
    } else if (key == "axes") {
      MergeTable(value, key, axes, MergeAxis, report);
    } else if (key == "buttons") {
      MergeTable(value, key, buttons, MergeButton, report);
    } else if (key == "actions") {
      MergeTable(value, key, actions, MergeButton, report);
    } else {
      report.Fail(key, "unknown field (expected deadZone, axes, buttons or actions)");
    }
  }
}

// False means the file could not be opened or parsed, and into is unchanged. True means only that
// the merge ran: refused fields are in errors, so a caller must look there too. When called for
// several files in turn, later ones win field by field.
bool MergeBindingsFile(const std::string& path, Bindings& into, std::vector<std::string>& errors) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    errors.push_back(path + ": file not found");
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  const std::optional<json> j = ParseJson(text.str(), path, error);
  if (!j) {
    errors.push_back(error);
    return false;
  }
  into.Merge(*j, path, errors);
  return true;
}

}  // namespace engine
