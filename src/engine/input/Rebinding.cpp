#include "engine/input/Rebinding.h"

#include <SDL2/SDL_keyboard.h>

#include <algorithm>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

using nlohmann::json;

template <class T, class Of>
void Bind(Bindings& bindings, const std::vector<BindingSlot>& slots, const BindingSlot& slot, T control, Of of) {
  std::vector<T>& own = of(bindings, slot);
  if (const auto mine = std::find(own.begin(), own.end(), control); mine != own.end()) {
    // One of its own: it only moves to the front.
    std::rotate(own.begin(), mine, mine + 1);
    return;
  }
  const bool hadOne = !own.empty();
  const T old = hadOne ? own.front() : control;
  for (const BindingSlot& other : slots) {
    if (other.kind == slot.kind && other.name == slot.name) continue;
    std::vector<T>& list = of(bindings, other);
    const auto it = std::find(list.begin(), list.end(), control);
    if (it == list.end()) continue;
    if (hadOne && std::find(list.begin(), list.end(), old) == list.end()) {
      *it = old;  // the swap
    } else if (list.size() > 1) {
      list.erase(it);
    }
    // Otherwise it is that slot's only control and ours cannot go back: doubled beats unbound.
  }
  if (hadOne) {
    own.front() = control;
  } else {
    own.push_back(control);
  }
}

const char* Table(BindingSlot::Kind kind) {
  switch (kind) {
    case BindingSlot::Kind::Button:
      return "buttons";
    case BindingSlot::Kind::Action:
      return "actions";
    case BindingSlot::Kind::AxisNegative:
    case BindingSlot::Kind::AxisPositive:
      break;
  }
  return "axes";
}

json KeyNames(const std::vector<SDL_Scancode>& keys) {
  json names = json::array();
  for (SDL_Scancode k : keys) names.push_back(SDL_GetScancodeName(k));
  return names;
}

json PadNames(const std::vector<SDL_GameControllerButton>& buttons) {
  json names = json::array();
  for (SDL_GameControllerButton b : buttons) names.push_back(SDL_GameControllerGetStringForButton(b));
  return names;
}

}  // namespace

std::vector<SDL_Scancode>& KeysOf(Bindings& b, const BindingSlot& slot) {
  switch (slot.kind) {
    case BindingSlot::Kind::Button:
      return b.buttons[slot.name].keys;
    case BindingSlot::Kind::Action:
      return b.actions[slot.name].keys;
    case BindingSlot::Kind::AxisNegative:
      return b.axes[slot.name].negative;
    case BindingSlot::Kind::AxisPositive:
      break;
  }
  return b.axes[slot.name].positive;
}

std::vector<SDL_GameControllerButton>& PadButtonsOf(Bindings& b, const BindingSlot& slot) {
  switch (slot.kind) {
    case BindingSlot::Kind::Button:
      return b.buttons[slot.name].gamepad;
    case BindingSlot::Kind::Action:
      return b.actions[slot.name].gamepad;
    case BindingSlot::Kind::AxisNegative:
      return b.axes[slot.name].gamepadNegative;
    case BindingSlot::Kind::AxisPositive:
      break;
  }
  return b.axes[slot.name].gamepadPositive;
}

void BindKey(Bindings& bindings, const std::vector<BindingSlot>& slots, const BindingSlot& slot, SDL_Scancode key) {
  Bind(bindings, slots, slot, key, KeysOf);
}

void BindPadButton(Bindings& bindings, const std::vector<BindingSlot>& slots, const BindingSlot& slot,
                   SDL_GameControllerButton button) {
  Bind(bindings, slots, slot, button, PadButtonsOf);
}

void WriteSlots(const Bindings& bindings, const std::vector<BindingSlot>& slots, json& override) {
  if (!override.is_object()) override = json::object();
  Bindings copy = bindings;
  for (const BindingSlot& slot : slots) {
    // A table or entry that is no object was reported and ignored when the file was read; it
    // cannot hold the slot, so it goes.
    json& table = override[Table(slot.kind)];
    if (!table.is_object()) table = json::object();
    json& entry = table[slot.name];
    if (!entry.is_object()) entry = json::object();
    const json keys = KeyNames(KeysOf(copy, slot));
    const json pads = PadNames(PadButtonsOf(copy, slot));
    switch (slot.kind) {
      case BindingSlot::Kind::Button:
      case BindingSlot::Kind::Action:
        entry["keys"] = keys;
        entry["gamepad"] = pads;
        break;
      case BindingSlot::Kind::AxisNegative:
        entry["negative"] = keys;
        entry["gamepadNegative"] = pads;
        break;
      case BindingSlot::Kind::AxisPositive:
        entry["positive"] = keys;
        entry["gamepadPositive"] = pads;
        break;
    }
  }
}

void EraseSlots(const std::vector<BindingSlot>& slots, json& override) {
  if (!override.is_object()) return;
  for (const BindingSlot& slot : slots) {
    const char* table = Table(slot.kind);
    if (!override.contains(table) || !override[table].is_object()) continue;
    json& tableJson = override[table];
    if (!tableJson.contains(slot.name) || !tableJson[slot.name].is_object()) continue;
    json& entry = tableJson[slot.name];
    switch (slot.kind) {
      case BindingSlot::Kind::Button:
      case BindingSlot::Kind::Action:
        entry.erase("keys");
        entry.erase("gamepad");
        break;
      case BindingSlot::Kind::AxisNegative:
        entry.erase("negative");
        entry.erase("gamepadNegative");
        break;
      case BindingSlot::Kind::AxisPositive:
        entry.erase("positive");
        entry.erase("gamepadPositive");
        break;
    }
    if (entry.empty()) tableJson.erase(slot.name);
    if (tableJson.empty()) override.erase(table);
  }
}

}  // namespace engine
