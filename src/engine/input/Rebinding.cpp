/*
 * Edits key and gamepad bindings one slot at a time and carries the result into or out of an
 * input.json object. BindKey and BindPadButton share the template Bind and differ only in the
 * lookup they hand it. That lookup, KeysOf or PadButtonsOf, leads from a slot to a list inside the
 * bindings, and its writable form makes a missing entry first. WriteSlots copies the slots' lists
 * into the override object and EraseSlots takes them out; neither changes the bindings.
 */
#include "engine/input/Rebinding.h"

#include <SDL2/SDL_keyboard.h>

#include <algorithm>
#include <map>
#include <utility>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

using nlohmann::json;

// With slot A holding Space and W, and slot B holding F, binding F to A leaves A with F and W and
// B with Space. Past the early return, `of` is called for the other slots too, so each of them
// gains an entry in the bindings if it had none.
template <class T, class Of>
void Bind(Bindings& bindings, const std::vector<BindingSlot>& slots, const BindingSlot& slot, T control, Of of) {
  std::vector<T>& own = of(bindings, slot);
  if (const auto mine = std::find(own.begin(), own.end(), control); mine != own.end()) {
    // One of its own: it only moves to the front.
    std::rotate(own.begin(), mine, mine + 1);
    return;
  }
  const bool hadOne = !own.empty();
  // Copied before the loop, because the front of the list is overwritten at the end. An empty list
  // has no old control; `control` merely fills the variable then.
  const T old = hadOne ? own.front() : control;
  for (const BindingSlot& other : slots) {
    // The two sides of an axis share a name but differ in kind, so they count as separate slots
    // and can swap with each other.
    if (other.kind == slot.kind && other.name == slot.name) continue;
    std::vector<T>& list = of(bindings, other);
    const auto it = std::find(list.begin(), list.end(), control);
    if (it == list.end()) continue;
    // If the other slot already holds the old control, writing it again would list it twice, so
    // the new control is removed instead: F and Space become just Space.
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

// Both sides of an axis live in one entry under "axes", so they give the same table name.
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

namespace {

/// The slot's list in `b`, the member named for a button or for the axis's side; none when the
/// bindings have no entry for the slot.
template <class T>
const std::vector<T>& ListOf(const Bindings& b, const BindingSlot& slot, std::vector<T> ButtonBinding::*button,
                             std::vector<T> AxisBinding::*negative, std::vector<T> AxisBinding::*positive) {
  static const std::vector<T> none;
  // The spelled-out return type matters: without it the lambda would return a copy, and the
  // caller's reference would dangle.
  const auto inTable = [&](const std::map<std::string, ButtonBinding>& table) -> const std::vector<T>& {
    const auto it = table.find(slot.name);
    return it == table.end() ? none : it->second.*button;
  };
  switch (slot.kind) {
    case BindingSlot::Kind::Button:
      return inTable(b.buttons);
    case BindingSlot::Kind::Action:
      return inTable(b.actions);
    case BindingSlot::Kind::AxisNegative:
    case BindingSlot::Kind::AxisPositive:
      break;
  }
  const auto it = b.axes.find(slot.name);
  if (it == b.axes.end()) return none;
  return it->second.*(slot.kind == BindingSlot::Kind::AxisNegative ? negative : positive);
}

/// Makes the slot's entry, so that the lists of a const lookup can be handed out for writing.
void MakeEntry(Bindings& b, const BindingSlot& slot) {
  switch (slot.kind) {
    case BindingSlot::Kind::Button:
      b.buttons[slot.name];
      return;
    case BindingSlot::Kind::Action:
      b.actions[slot.name];
      return;
    case BindingSlot::Kind::AxisNegative:
    case BindingSlot::Kind::AxisPositive:
      break;
  }
  b.axes[slot.name];
}

}  // namespace

const std::vector<SDL_Scancode>& KeysOf(const Bindings& b, const BindingSlot& slot) {
  return ListOf(b, slot, &ButtonBinding::keys, &AxisBinding::negative, &AxisBinding::positive);
}

const std::vector<SDL_GameControllerButton>& PadButtonsOf(const Bindings& b, const BindingSlot& slot) {
  return ListOf(b, slot, &ButtonBinding::gamepad, &AxisBinding::gamepadNegative, &AxisBinding::gamepadPositive);
}

// The const lookups find the lists once the entry is there; the lists are the bindings' own.
std::vector<SDL_Scancode>& KeysOf(Bindings& b, const BindingSlot& slot) {
  MakeEntry(b, slot);
  // as_const picks the const overload; without it this function would call itself. After MakeEntry
  // the lookup cannot fall back to the shared empty list, so the cast never opens that one for
  // writing.
  return const_cast<std::vector<SDL_Scancode>&>(KeysOf(std::as_const(b), slot));
}

std::vector<SDL_GameControllerButton>& PadButtonsOf(Bindings& b, const BindingSlot& slot) {
  MakeEntry(b, slot);
  return const_cast<std::vector<SDL_GameControllerButton>&>(PadButtonsOf(std::as_const(b), slot));
}

void BindKey(Bindings& bindings, const std::vector<BindingSlot>& slots, const BindingSlot& slot, SDL_Scancode key) {
  Bind(bindings, slots, slot, key, [](Bindings& b, const BindingSlot& s) -> auto& { return KeysOf(b, s); });
}

void BindPadButton(Bindings& bindings, const std::vector<BindingSlot>& slots, const BindingSlot& slot,
                   SDL_GameControllerButton button) {
  Bind(bindings, slots, slot, button, [](Bindings& b, const BindingSlot& s) -> auto& { return PadButtonsOf(b, s); });
}

void WriteSlots(const Bindings& bindings, const std::vector<BindingSlot>& slots, json& override) {
  if (!override.is_object()) override = json::object();
  for (const BindingSlot& slot : slots) {
    // A table or entry that is no object was reported and ignored when the file was read; it
    // cannot hold the slot, so it goes.
    json& table = override[Table(slot.kind)];
    if (!table.is_object()) table = json::object();
    json& entry = table[slot.name];
    if (!entry.is_object()) entry = json::object();
    // `bindings` is const here, so a slot without an entry adds none and is written with empty
    // lists.
    const json keys = KeyNames(KeysOf(bindings, slot));
    const json pads = PadNames(PadButtonsOf(bindings, slot));
    switch (slot.kind) {
      case BindingSlot::Kind::Button:
      case BindingSlot::Kind::Action:
        entry["keys"] = keys;
        entry["gamepad"] = pads;
        break;
      // Each side writes its own two members, so the other side and anything else in the entry
      // stay.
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
    // contains comes first because indexing a missing name would add a null member.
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
    // Empty shells go as well, the entry before its table. When one side of an axis is erased, the
    // entry stays as long as the other side still has members.
    if (entry.empty()) tableJson.erase(slot.name);
    if (tableJson.empty()) override.erase(table);
  }
}

}  // namespace engine
