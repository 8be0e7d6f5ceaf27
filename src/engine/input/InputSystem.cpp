/*
 * Collects input between frames and turns it into one picture per frame that game code queries by
 * name. HandleEvent records device events as they arrive; BeginFrame latches the presses, delivers
 * pointer events, plays the script lines that are due, and only then computes buttons, axes, touch
 * actions and pointer state. Scripted buttons and axes are merged with the device readings, and
 * scripted pointer events take the same route as the mouse. The static Input calls forward to the
 * current world's system.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <utility>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"

namespace engine {
namespace {

// Fingers keep SDL's ids; the mouse takes one no finger can have.
constexpr std::int64_t kMouseContact = std::numeric_limits<std::int64_t>::min();

// Picks the stronger deflection and keeps its sign, so sources do not add up: 0.3 and -0.8 give
// -0.8. On a tie the first wins: 1 and -1 give 1.
float Larger(float a, float b) { return std::abs(b) > std::abs(a) ? b : a; }

void LogAll(const std::vector<std::string>& errors) {
  for (const std::string& e : errors) Log::Error(e);
}

}  // namespace

namespace {
// Errors here are only logged: the fields that did merge are kept, unlike a player's file, which
// is dropped whole on one error.
Bindings DefaultBindings() {
  Bindings bindings;
  std::vector<std::string> errors;
  MergeBindingsFile(Assets::Path("input.json"), bindings, errors);
  LogAll(errors);
  return bindings;
}
}  // namespace

// defaults_ stays untouched as the base for later reloads. Members initialise in declaration
// order, so it must be declared before bindings_, which copies it.
InputSystem::InputSystem(World& world, Mode mode)
    : world_(world), mode_(mode), defaults_(DefaultBindings()), bindings_(defaults_) {}

// Starts again from the defaults because the player's file is merged over bindings_; otherwise an
// entry since removed from the file would stay in force. With no file, or a bad one, the defaults
// remain.
void InputSystem::ReloadBindings(const std::string& dataDir) {
  bindings_ = defaults_;
  LoadPlayerBindings(dataDir);
  // The key that answered a rebinding is still down and would read as a fresh press.
  for (const auto& [name, binding] : bindings_.buttons) buttons_[name].KeepHeld(SampleBinding(binding).held);
}

// Each entry in pads_ holds one open reference, taken in AddPad.
InputSystem::~InputSystem() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
}

InputSystem* InputSystem::Current() {
  World* world = World::Current();
  return world ? world->GetSystem<InputSystem>() : nullptr;
}

// A missing file is normal and returns true. The merge runs on a copy, so one bad field leaves
// bindings_ exactly as it was instead of half changed.
bool InputSystem::LoadPlayerBindings(const std::string& dataDir) {
  const std::string path = dataDir + "/input.json";
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return true;
  Bindings merged = bindings_;
  std::vector<std::string> errors;
  MergeBindingsFile(path, merged, errors);
  if (!errors.empty()) {
    LogAll(errors);
    Log::Error(path + ": ignored, the default bindings stay");
    return false;
  }
  bindings_ = std::move(merged);
  Log::Info(path + ": player bindings loaded");
  return true;
}

// Script names are checked against the bindings held at this moment, so player bindings that add
// names must be loaded first. Playback is rewound before the new script is read.
std::optional<std::string> InputSystem::LoadScript(const std::string& path) {
  nextEvent_ = 0;
  block_ = 0;
  blockStart_ = 1;
  return script_.Load(path, bindings_);
}

// ---- Devices -----------------------------------------------------------------------------------

void InputSystem::AddPad(int deviceIndex) {
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) {
    Log::Warning(std::string("gamepad ") + std::to_string(deviceIndex) +
                 " could not be opened: " + SDL_GetError());
    return;
  }
  // Later events carry the instance id, not the device index used for opening, so pads_ is keyed
  // by the id.
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  if (pads_.contains(id)) {
    // Announced twice (present at start-up and plugged in); keep one reference.
    SDL_GameControllerClose(controller);
    return;
  }
  pads_[id].controller = controller;
  const char* name = SDL_GameControllerName(controller);
  Log::Info(std::string("gamepad connected: ") + (name ? name : "unnamed"));
}

void InputSystem::RemovePad(SDL_JoystickID id) {
  const auto it = pads_.find(id);
  if (it == pads_.end()) return;
  SDL_GameControllerClose(it->second.controller);
  pads_.erase(it);
  Log::Info("gamepad disconnected");
}

void InputSystem::HandleEvent(const SDL_Event& event) {
  // A scripted run ignores real devices, window focus included, so that they cannot disturb its
  // playback.
  if (mode_ == Mode::Scripted) return;
  switch (event.type) {
    case SDL_KEYDOWN:
      // Key repeat would mark the key as pressed again in later frames, and GetKeyDown would fire
      // over and over while it is held.
      if (!event.key.repeat) keys_.Down(event.key.keysym.scancode);
      deviceInUse_ = InputDevice::Keyboard;
      break;
    case SDL_KEYUP:
      keys_.Up(event.key.keysym.scancode);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // For this event `which` is a device index; for the other controller events it is an
      // instance id.
      AddPad(event.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      RemovePad(event.cdevice.which);
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (auto it = pads_.find(event.caxis.which);
          it != pads_.end() && event.caxis.axis < SDL_CONTROLLER_AXIS_MAX) {
        // SDL's range is lopsided: -32768 / 32767 is slightly below -1, hence the clamp.
        const float value = std::max(-1.0f, static_cast<float>(event.caxis.value) / 32767.0f);
        it->second.axes[event.caxis.axis] = value;
        // Small drift of a resting stick must not switch the device in use: with a dead zone of
        // 0.25, a raw 4000 reads as about 0.12 and changes nothing.
        if (std::abs(value) > bindings_.deadZone) deviceInUse_ = InputDevice::Gamepad;
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (auto it = pads_.find(event.cbutton.which); it != pads_.end()) {
        if (event.type == SDL_CONTROLLERBUTTONDOWN) {
          it->second.buttons.Down(event.cbutton.button);
          deviceInUse_ = InputDevice::Gamepad;
        } else {
          it->second.buttons.Up(event.cbutton.button);
        }
      }
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) SetFocus(false);
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) SetFocus(true);
      break;
    // Touches arrive as finger events; SDL's mouse copies of them are skipped.
    case SDL_MOUSEMOTION:
      if (event.motion.which != SDL_TOUCH_MOUSEID) {
        Route(kMouseContact,
              {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)},
              PointerPhase::Move);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
        Route(kMouseContact,
              {static_cast<float>(event.button.x), static_cast<float>(event.button.y)},
              event.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up);
      }
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL gives finger positions as fractions of the window, so they are scaled to pixels to
      // match the mouse.
      const Vec2 at = Vec2{event.tfinger.x, event.tfinger.y} * touch_.screenSize();
      const PointerPhase phase = event.type == SDL_FINGERDOWN ? PointerPhase::Down
                                 : event.type == SDL_FINGERUP ? PointerPhase::Up
                                                              : PointerPhase::Move;
      Route(event.tfinger.fingerId, at, phase);
      break;
    }
    default:
      break;
  }
}

// ---- Pointer -----------------------------------------------------------------------------------

void InputSystem::Route(std::int64_t contact, Vec2 position, PointerPhase phase) {
  // The touch overlay is offered each contact first, and what it takes does not reach the pointer.
  // Of the rest, one contact at a time is primary: a second finger is ignored until the first
  // lifts. Accepted events are only queued here; FlushPointer delivers them.
  switch (phase) {
    case PointerPhase::Down:
      if (touch_.Press(contact, position)) return;
      if (primary_ && *primary_ != contact) return;
      primary_ = contact;
      break;
    case PointerPhase::Move:
      if (touch_.Drag(contact, position)) return;
      // The mouse moves the pointer even with no button held (hover).
      if (primary_ ? *primary_ != contact : contact != kMouseContact) return;
      break;
    case PointerPhase::Up:
      if (touch_.Release(contact)) return;
      // An empty primary_ compares unequal to any contact, so a release without an accepted press
      // is dropped too.
      if (primary_ != contact) return;
      primary_.reset();
      break;
  }
  pointerEvents_.push_back({position, phase});
}

void InputSystem::FlushPointer() {
  // Swapped out first: a handler may lead to more pointer events, which wait for the next flush.
  std::vector<PointerEvent> events;
  events.swap(pointerEvents_);
  for (const PointerEvent& e : events) {
    pointerPosition_ = e.position;
    if (e.phase == PointerPhase::Down) {
      pointerHeld_ = true;
      // Kept until BeginFrame has updated pointer_, so a press and release within one flush still
      // counts as a press, although pointerHeld_ is already false again.
      pointerPressed_ = true;
    } else if (e.phase == PointerPhase::Up) {
      pointerHeld_ = false;
    }
    if (pointerHandler) pointerHandler(e.position, e.phase);
  }
}

void InputSystem::SetFocus(bool focused) {
  // Repeated reports of the same state are dropped. The handler runs at once, while the loss is
  // also remembered for the next BeginFrame, even if focus returns before then.
  if (focused == focused_) return;
  focused_ = focused;
  if (!focused) focusLostPending_ = true;
  if (focusHandler) focusHandler(focused);
}

// ---- The frame ---------------------------------------------------------------------------------

void InputSystem::Apply(const ScriptEvent& e) {
  using Verb = ScriptEvent::Verb;
  switch (e.verb) {
    case Verb::Axis:
      scriptedAxes_[e.name] = e.value;
      break;
    case Verb::Press:
      // Held lasts until a release line, while pressed lasts one frame. Release leaves pressed
      // alone, so a press and release on the same frame still give one frame down.
      scriptedButtons_[e.name] = {true, true};
      break;
    case Verb::Release:
      scriptedButtons_[e.name].held = false;
      break;
    case Verb::Tap:
      // Pressed without held: the button is down this frame and, if nothing else holds it, up the
      // next.
      scriptedButtons_[e.name].pressed = true;
      break;
    case Verb::Click:
      // A click that finds no button only warns, and the script plays on.
      if (!clickHandler || !clickHandler(e.name)) {
        Log::Warning(script_.files()[e.file] + ":" + std::to_string(e.line) +
                     ": no active, visible button labelled \"" + e.name + "\"");
      }
      break;
    case Verb::TouchPress:
      touch_.ScriptPress(e.name);
      break;
    case Verb::TouchRelease:
      touch_.ScriptRelease(e.name);
      break;
    case Verb::TouchTap:
      touch_.ScriptTap(e.name);
      break;
    case Verb::TouchAxis:
      touch_.ScriptDPad(e.value);
      break;
    case Verb::Pointer:
      Route(kMouseContact, e.position, e.phase);
      // Delivered at once, so the handler has run before the next script line is applied and this
      // frame's pointer state includes the event.
      FlushPointer();
      break;
    case Verb::Focus:
      SetFocus(e.value > 0);
      break;
    case Verb::Close:
      closeAsked_ = true;
      break;
    case Verb::Key:
      if (const SDL_Scancode k = SDL_GetScancodeFromName(e.name.c_str()); k != SDL_SCANCODE_UNKNOWN) {
        // Set directly, because keys_.BeginFrame has already run: Down would only show as a press
        // in the next frame. The release is queued for the start of that frame.
        keys_.held.set(k);
        keys_.pressed.set(k);
        scriptedKeyUps_.push_back(k);
      }
      break;
  }
}

void InputSystem::StartBlockOnLoad() {
  const auto& scenes = script_.blockScenes();
  // Blocks are taken strictly in order: a load of some other scene changes nothing, and one load
  // starts at most one block.
  if (block_ + 1 >= scenes.size() || scenes[block_ + 1] != world_.activeScene()) return;
  ++block_;
  // Makes the current frame the block's frame 0, so its first lines play within this same
  // BeginFrame.
  blockStart_ = world_.clock().frameCount;
  // Lines of the block before that never came due belong to the scene left behind.
  const auto& events = script_.events();
  while (nextEvent_ < events.size() && events[nextEvent_].block < block_) ++nextEvent_;
  // A block plays like a run started in its scene: nothing held over from the one before, and
  // the same random numbers.
  for (auto& [name, sample] : scriptedButtons_) sample = {};
  for (auto& [name, value] : scriptedAxes_) value = 0;
  Random::Restart();
}

void InputSystem::BeginFrame() {
  // Ends last frame's scripted key taps. Their pressed bits need no clearing, since BeginFrame
  // below overwrites the whole set.
  for (SDL_Scancode k : scriptedKeyUps_) keys_.Up(k);
  scriptedKeyUps_.clear();
  keys_.BeginFrame();
  for (auto& [id, pad] : pads_) pad.buttons.BeginFrame();
  FlushPointer();

  // Checked before the script loop, so that a block started by this load can play now. The count
  // is remembered even when the scene is not the awaited one.
  if (world_.sceneLoads() != seenLoads_) {
    seenLoads_ = world_.sceneLoads();
    StartBlockOnLoad();
  }
  // Script frames count from 0; the world's first frame is frameCount 1.
  const std::uint64_t frame = world_.clock().frameCount - blockStart_;
  const auto& events = script_.events();
  // Events are sorted by block and frame, so one index is enough. Using <= catches up on lines
  // whose frame was passed over, and the block test holds later blocks back until their scene
  // loads.
  while (nextEvent_ < events.size() && events[nextEvent_].block == block_ && events[nextEvent_].frame <= frame)
    Apply(events[nextEvent_++]);
  // Comes after the script, so a scripted focus loss shows in its own frame; the exchange makes it
  // last for one frame.
  focusLost_ = std::exchange(focusLostPending_, false);

  for (const auto& [name, binding] : bindings_.buttons) {
    Sample s = SampleBinding(binding);
    if (auto it = scriptedButtons_.find(name); it != scriptedButtons_.end()) {
      s = s | it->second;
      // Cleared once used; left set, a tap would hold the button for good.
      it->second.pressed = false;
    }
    buttons_[name].Update(s.held, s.pressed);
  }
  for (const auto& [name, binding] : bindings_.axes) {
    float value = ReadAxis(binding);
    // A scripted axis keeps its value until another line changes it or a new block starts. Being
    // merged by size, a scripted 0 does not silence a device.
    if (auto it = scriptedAxes_.find(name); it != scriptedAxes_.end())
      value = Larger(value, it->second);
    axes_[name] = value;
  }
  for (const auto& [name, binding] : bindings_.actions) {
    const Sample s = SampleBinding(binding);
    // Key and pad states must be fed in before the overlay's own update below.
    touch_.Feed(name, s.held, s.pressed);
  }
  touch_.Update();

  pointer_.Update(pointerHeld_, pointerPressed_);
  pointerPressed_ = false;
}

// Merges the listed keys, so one held key is enough to hold the binding.
InputSystem::Sample InputSystem::SampleKeys(const std::vector<SDL_Scancode>& keys) const {
  Sample s;
  for (SDL_Scancode k : keys) s = s | Sample{keys_.held[k], keys_.pressed[k]};
  return s;
}

InputSystem::Sample InputSystem::SamplePads(
    const std::vector<SDL_GameControllerButton>& buttons) const {
  Sample s;
  for (const auto& [id, pad] : pads_) {
    for (SDL_GameControllerButton b : buttons)
      s = s | Sample{pad.buttons.held[b], pad.buttons.pressed[b]};
  }
  return s;
}

float InputSystem::ReadAxis(const AxisBinding& a) const {
  // Opposite directions held together cancel: 1 - 1 = 0. Only held counts, so a key tapped
  // entirely between two frames does not move the axis.
  const auto direction = [](Sample negative, Sample positive) {
    return static_cast<float>(positive.held) - static_cast<float>(negative.held);
  };
  float value = direction(SampleKeys(a.negative), SampleKeys(a.positive));
  value = Larger(value, direction(SamplePads(a.gamepadNegative), SamplePads(a.gamepadPositive)));
  if (a.gamepadAxis != SDL_CONTROLLER_AXIS_INVALID) {
    for (const auto& [id, pad] : pads_) {
      // With a dead zone of 0.25, a stick at -0.625 becomes -(0.625 - 0.25) / 0.75 = -0.5, and 0.5
      // when inverted.
      const float stick = ApplyDeadZone(pad.axes[a.gamepadAxis], bindings_.deadZone);
      value = Larger(value, a.invertGamepadAxis ? -stick : stick);
    }
  }
  return value;
}

// ---- Queries -----------------------------------------------------------------------------------

const ButtonState* InputSystem::Button(std::string_view name) const {
  // buttons_ is filled by BeginFrame, so a name that is bound but not yet sampled returns null
  // without a warning. Callers treat null as not pressed.
  if (const auto it = buttons_.find(name); it != buttons_.end()) return &it->second;
  if (!bindings_.buttons.contains(std::string(name))) WarnUnbound(name);
  return nullptr;
}

void InputSystem::WarnUnbound(std::string_view name) const {
  // emplace reports whether the name was new, which limits the warning to once per name although
  // queries may run every frame.
  if (warnedNames_.emplace(name).second) {
    Log::Warning("input: nothing is bound to '" + std::string(name) + "'");
  }
}

float InputSystem::GetAxis(std::string_view name) const {
  if (const auto it = axes_.find(name); it != axes_.end()) return it->second;
  if (!bindings_.axes.contains(std::string(name))) WarnUnbound(name);
  return 0;
}

// The dead zone is already out, so even a value of 0.01 counts as full deflection.
float InputSystem::GetAxisRaw(std::string_view name) const {
  const float v = GetAxis(name);
  return v > 0 ? 1.0f : v < 0 ? -1.0f : 0.0f;
}

bool InputSystem::GetButton(std::string_view name) const {
  const ButtonState* b = Button(name);
  return b && b->held();
}

bool InputSystem::GetButtonDown(std::string_view name) const {
  const ButtonState* b = Button(name);
  return b && b->down();
}

bool InputSystem::AnyKeyDown() const {
  if (keys_.pressed.any() || pointer_.down()) return true;
  for (const auto& [id, pad] : pads_) {
    if (pad.buttons.pressed.any()) return true;
  }
  // Needed for scripted buttons, which set no key or pad switch.
  for (const auto& [name, state] : buttons_) {
    if (state.down()) return true;
  }
  return false;
}

bool InputSystem::GetButtonUp(std::string_view name) const {
  const ButtonState* b = Button(name);
  return b && b->up();
}

// ---- Facade ------------------------------------------------------------------------------------

float Input::GetAxis(std::string_view name) {
  // Without a current world there is no system, and the query answers 0; the other static calls
  // follow the same pattern.
  const InputSystem* s = InputSystem::Current();
  return s ? s->GetAxis(name) : 0;
}

float Input::GetAxisRaw(std::string_view name) {
  const InputSystem* s = InputSystem::Current();
  return s ? s->GetAxisRaw(name) : 0;
}

bool Input::GetButton(std::string_view name) {
  const InputSystem* s = InputSystem::Current();
  return s && s->GetButton(name);
}

bool Input::GetButtonDown(std::string_view name) {
  const InputSystem* s = InputSystem::Current();
  return s && s->GetButtonDown(name);
}

bool Input::GetButtonUp(std::string_view name) {
  const InputSystem* s = InputSystem::Current();
  return s && s->GetButtonUp(name);
}

bool Input::GetKeyDown(SDL_Scancode key) {
  const InputSystem* s = InputSystem::Current();
  return s && s->GetKeyDown(key);
}

bool Input::AnyKeyDown() {
  const InputSystem* s = InputSystem::Current();
  return s && s->AnyKeyDown();
}

// Reports a key that went down this frame, not one merely held. If several did, the lowest
// scancode wins.
std::optional<SDL_Scancode> InputSystem::FirstKeyDown() const {
  for (std::size_t k = 0; k < SDL_NUM_SCANCODES; ++k) {
    if (keys_.pressed[k]) return static_cast<SDL_Scancode>(k);
  }
  return std::nullopt;
}

// Goes pad by pad and returns the lowest-numbered button pressed this frame on the first pad that
// has one.
std::optional<SDL_GameControllerButton> InputSystem::FirstPadButtonDown() const {
  for (const auto& [id, pad] : pads_) {
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
      if (pad.buttons.pressed[b]) return static_cast<SDL_GameControllerButton>(b);
    }
  }
  return std::nullopt;
}

bool Input::FocusLost() {
  const InputSystem* s = InputSystem::Current();
  return s && s->focusLost();
}

Vec2 Input::PointerPosition() {
  const InputSystem* s = InputSystem::Current();
  return s ? s->PointerPosition() : Vec2{0, 0};
}

bool Input::PointerDown() {
  const InputSystem* s = InputSystem::Current();
  return s && s->pointer().down();
}

bool Input::PointerHeld() {
  const InputSystem* s = InputSystem::Current();
  return s && s->pointer().held();
}

bool Input::PointerUp() {
  const InputSystem* s = InputSystem::Current();
  return s && s->pointer().up();
}

}  // namespace engine
