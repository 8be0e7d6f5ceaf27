#pragma once
// Rebinding from the game's own screens: the controls a player can bind are slots of the bindings
// (a button, one side of an axis, a touch action), and a key or gamepad button given to one slot
// is taken from any other slot of the same screen, which gets the first one's old control instead.
#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_scancode.h>

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/input/Bindings.h"

namespace engine {

struct BindingSlot {
  enum class Kind { Button, AxisNegative, AxisPositive, Action };
  Kind kind = Kind::Button;
  std::string name;  ///< of the button, axis or action
};

/// The slot's keys and gamepad buttons in `bindings`: none when it has no entry for the slot.
const std::vector<SDL_Scancode>& KeysOf(const Bindings& bindings, const BindingSlot& slot);
const std::vector<SDL_GameControllerButton>& PadButtonsOf(const Bindings& bindings, const BindingSlot& slot);
/// The same lists to change (the entry is made when missing).
std::vector<SDL_Scancode>& KeysOf(Bindings& bindings, const BindingSlot& slot);
std::vector<SDL_GameControllerButton>& PadButtonsOf(Bindings& bindings, const BindingSlot& slot);

/// Makes `key` the slot's first key in place of the one it had (a key it had already just moves to
/// the front). A slot of `slots` that had `key` gets that old first key in its place, or keeps its
/// other keys, so a swap never leaves a slot that had keys without one.
void BindKey(Bindings& bindings, const std::vector<BindingSlot>& slots, const BindingSlot& slot, SDL_Scancode key);
/// The same for a gamepad button.
void BindPadButton(Bindings& bindings, const std::vector<BindingSlot>& slots, const BindingSlot& slot,
                   SDL_GameControllerButton button);

/// Writes the slots' entries of `bindings` into `override` (an input.json object), leaving every
/// other entry of it as it was; a table or entry in their way that is no object is replaced.
void WriteSlots(const Bindings& bindings, const std::vector<BindingSlot>& slots, nlohmann::json& override);
/// Takes the slots' entries out of `override`, so that the defaults show through again.
void EraseSlots(const std::vector<BindingSlot>& slots, nlohmann::json& override);

}  // namespace engine
