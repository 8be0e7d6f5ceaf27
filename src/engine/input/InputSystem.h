#pragma once
// The input system: keyboard, mouse, touch and game controllers (Live), or an input script
// (Scripted, for headless runs), turned into named axes and buttons once per frame.
//
// Wiring: add it to the world, give it the player's data folder, and in Live mode pass it every
// SDL event polled before World::Frame:
//
//   auto& input = world.AddSystem<InputSystem>(world, InputSystem::Mode::Live);
//   input.LoadPlayerBindings(Platform::DataFolder());
//   input.clickHandler = [&](const std::string& label) { return ui.Click(label); };
//   input.pointerHandler = [&](Vec2 at, PointerPhase phase) { ui.Pointer(at, phase); };
//   while (SDL_PollEvent(&e)) input.HandleEvent(e);
//   world.Frame(dt);
#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/input/Bindings.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputState.h"
#include "engine/input/TouchControls.h"

namespace engine {

class InputSystem final : public System {
 public:
  enum class Mode {
    Live,     ///< devices through HandleEvent
    Scripted  ///< only the script; HandleEvent ignores every event
  };

  /// Loads the default bindings from the assets folder's input.json.
  InputSystem(World& world, Mode mode);
  ~InputSystem() override;
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  /// The current world's input system, or nullptr.
  static InputSystem* Current();

  Mode mode() const { return mode_; }
  const Bindings& bindings() const { return bindings_; }
  void SetBindings(Bindings bindings) { bindings_ = std::move(bindings); }
  /// Merges `dataDir`/input.json over the bindings. No file is fine; a broken one is reported in
  /// the log by name and ignored whole, and false is returned.
  bool LoadPlayerBindings(const std::string& dataDir);
  /// The default bindings again (as read when the system was made), then the player's from
  /// `dataDir` (after they were rebound).
  void ReloadBindings(const std::string& dataDir);

  /// Live mode: one polled SDL event. Needs SDL_INIT_GAMECONTROLLER for gamepads, which SDL
  /// then announces (present ones included) as SDL_CONTROLLERDEVICEADDED.
  void HandleEvent(const SDL_Event& event);
  std::size_t gamepadCount() const { return pads_.size(); }
  /// The device the player last pressed a control of (a key, a pad button, a stick pushed past
  /// the dead zone); the keyboard until then and in scripted runs.
  InputDevice deviceInUse() const { return deviceInUse_; }

  /// Reads the whole script; "file:LINE: what" when a line is malformed. Line frame N applies
  /// during the world frame whose frameCount is N + 1; in a `scene` block, during the Nth frame
  /// after that scene's load (frame 0 is the first frame in the new scene).
  std::optional<std::string> LoadScript(const std::string& path);
  /// Every line of the script has been applied.
  bool ScriptFinished() const { return nextEvent_ >= script_.events().size(); }

  /// The UI clicks the first active, visible button with this label; false when there is none.
  std::function<bool(const std::string& label)> clickHandler;
  /// The primary pointer (mouse, first finger off the touch controls, scripted pointer) for the
  /// UI and world objects, in screen pixels.
  std::function<void(Vec2 position, PointerPhase phase)> pointerHandler;

  void BeginFrame() override;

  float GetAxis(std::string_view name) const;
  /// -1, 0 or 1: the direction of GetAxis.
  float GetAxisRaw(std::string_view name) const;
  bool GetButton(std::string_view name) const;
  bool GetButtonDown(std::string_view name) const;
  bool GetButtonUp(std::string_view name) const;
  bool GetKeyDown(SDL_Scancode key) const {
    return key >= 0 && key < SDL_NUM_SCANCODES && keys_.pressed[key];
  }
  /// Some key, gamepad button, bound button (scripted ones too) or the pointer went down.
  bool AnyKeyDown() const;
  /// The first key (by scancode) and the first gamepad button that went down this frame, for a
  /// screen that binds them.
  std::optional<SDL_Scancode> FirstKeyDown() const;
  std::optional<SDL_GameControllerButton> FirstPadButtonDown() const;
  /// The window has the focus (no window: always).
  bool focused() const { return focused_; }
  /// The window lost the focus since the last frame.
  bool focusLost() const { return focusLost_; }
  /// Told of every change of focus, devices' and script's alike (the audio mutes by it).
  std::function<void(bool focused)> focusHandler;
  /// The script pressed the window's close button (the application hears a real one itself).
  bool closeAsked() const { return closeAsked_; }
  Vec2 PointerPosition() const { return pointerPosition_; }
  const ButtonState& pointer() const { return pointer_; }

  TouchOverlay& touch() { return touch_; }

 private:
  struct Pad {
    SDL_GameController* controller = nullptr;
    std::array<float, SDL_CONTROLLER_AXIS_MAX> axes{};
    Switches<SDL_CONTROLLER_BUTTON_MAX> buttons;
  };
  /// A button's sources: one held now, one pressed since the last frame.
  struct Sample {
    bool held = false;
    bool pressed = false;
    Sample operator|(Sample o) const { return {held || o.held, pressed || o.pressed}; }
  };
  struct PointerEvent {
    Vec2 position;
    PointerPhase phase;
  };

  void AddPad(int deviceIndex);
  void RemovePad(SDL_JoystickID id);
  /// A contact goes to the touch controls first, else (as the primary pointer) to the UI.
  void Route(std::int64_t contact, Vec2 position, PointerPhase phase);
  void FlushPointer();
  void SetFocus(bool focused);
  void Apply(const ScriptEvent& e);
  /// At the end of a scene load: the next block starts when it waits for this scene.
  void StartBlockOnLoad();
  Sample SampleKeys(const std::vector<SDL_Scancode>& keys) const;
  Sample SamplePads(const std::vector<SDL_GameControllerButton>& buttons) const;
  Sample SampleBinding(const ButtonBinding& b) const {
    return SampleKeys(b.keys) | SamplePads(b.gamepad);
  }
  float ReadAxis(const AxisBinding& a) const;
  const ButtonState* Button(std::string_view name) const;
  /// Logs, once per name, that game code asked for something nothing is bound to.
  void WarnUnbound(std::string_view name) const;

  World& world_;
  Mode mode_;
  const Bindings defaults_;  // the assets' input.json, read once
  Bindings bindings_;

  Switches<SDL_NUM_SCANCODES> keys_;
  std::map<SDL_JoystickID, Pad> pads_;
  InputDevice deviceInUse_ = InputDevice::Keyboard;

  InputScript script_;
  std::size_t nextEvent_ = 0;
  std::size_t block_ = 0;
  std::uint64_t blockStart_ = 1;  ///< frameCount of the block's frame 0
  std::uint64_t seenLoads_ = 0;
  std::map<std::string, Sample, std::less<>> scriptedButtons_;
  std::map<std::string, float, std::less<>> scriptedAxes_;

  std::map<std::string, ButtonState, std::less<>> buttons_;
  std::map<std::string, float, std::less<>> axes_;
  mutable std::set<std::string, std::less<>> warnedNames_;

  TouchOverlay touch_;
  std::optional<std::int64_t> primary_;  // the contact that is the pointer
  std::vector<PointerEvent> pointerEvents_;
  Vec2 pointerPosition_{0, 0};
  bool pointerHeld_ = false;
  bool pointerPressed_ = false;
  ButtonState pointer_;
  std::vector<SDL_Scancode> scriptedKeyUps_;  // scripted key taps, released at the next frame
  bool focused_ = true;
  bool focusLostPending_ = false;
  bool focusLost_ = false;
  bool closeAsked_ = false;
};

}  // namespace engine
