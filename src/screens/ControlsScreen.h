#pragma once
#include <optional>

#include "engine/core/Component.h"
#include "engine/input/Rebinding.h"

namespace engine {
class InputSystem;
}

/// Rebinding from the screen: pick an action, then press a key or a gamepad button for it. A
/// control another action had is swapped, not doubled; "Reset to defaults" gives the game's own
/// bindings back. The result is the player's input.json in the data folder.
class ControlsScreen : public engine::Component {
  RIFFRUN_COMPONENT(ControlsScreen)
 public:
  /// Seconds (unscaled) the prompt waits for a press before it gives up.
  static constexpr double kPromptSeconds = 5;

  /// The actions a player binds, in the screen's order.
  static const std::vector<engine::BindingSlot>& Slots();

  static ControlsScreen* instance();
  static ControlsScreen* Open();

  /// Waits for a press for the slot named `name` (Jump, Fire1, Cancel, Left, Right, LeftFoot,
  /// RightFoot).
  void Rebind(std::string name);
  void ResetToDefaults();
  void Close();

  /// Writes the slots of `bindings` into the player's input.json (or, with `reset`, takes them out
  /// of it), atomically, and has the input system read the defaults and that file again; false
  /// (logged) when the file cannot be written.
  static bool StoreBindings(const engine::Bindings& bindings, bool reset);

  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void EndPrompt(const std::string& message);
  void Refresh();
  /// The world's input system; nullptr, said once, in a world without one.
  engine::InputSystem* InputToRebind();

  std::optional<std::size_t> waitingFor_;
  std::uint64_t promptFrame_ = 0;
  double promptStart_ = 0;
};
