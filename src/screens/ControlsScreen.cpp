/*
 * Lets the player rebind controls and keeps the override file in step with the result. Rebind
 * opens a prompt for one row and holds the UI's input; OnUpdate takes a press from a later frame,
 * changes a copy of the bindings and passes it to StoreBindings, which edits the JSON override,
 * replaces the file and has the input system reload. The live bindings change through that reload
 * alone. waitingFor_ is set exactly while a prompt is open, and its value indexes kRows,
 * kShownNames and Slots() alike.
 */
#include "screens/ControlsScreen.h"

#include <SDL2/SDL_keyboard.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Methods.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "nrbf/AtomicFile.h"
#include "screens/ModalScreen.h"

using namespace engine;
using nlohmann::json;

RIFFRUN_REGISTER_COMPONENT(ControlsScreen);
RIFFRUN_METHOD(ControlsScreen, ResetToDefaults);
RIFFRUN_METHOD(ControlsScreen, Close);
static const MethodRegistrar<ControlsScreen> rebindByName("Rebind", &ControlsScreen::Rebind);


namespace {

using Kind = BindingSlot::Kind;

/// The row names of the screen, one per slot.
constexpr const char* kRows[] = {"Jump", "Fire1", "Cancel", "Left", "Right", "LeftFoot", "RightFoot"};
// Runs parallel to kRows and Slots(), linked by position only: index 1 is "Fire1" in kRows,
// "Strum" here and the Fire1 button in Slots(). A row added or moved in one has to be added or
// moved in all three.
constexpr const char* kShownNames[] = {"Jump", "Strum", "Cancel", "Run left", "Run right", "Left foot", "Right foot"};

std::string Controls(const Bindings& bindings, const BindingSlot& slot) {
  std::string text;
  for (SDL_Scancode k : KeysOf(bindings, slot)) text += (text.empty() ? "" : ", ") + std::string(SDL_GetScancodeName(k));
  std::string pads;
  for (SDL_GameControllerButton b : PadButtonsOf(bindings, slot))
    pads += (pads.empty() ? "" : ", ") + std::string(SDL_GameControllerGetStringForButton(b));
  if (!pads.empty()) text += "  |  pad " + pads;
  return text.empty() ? "(none)" : text;
}

// Takes the result of Find as it comes: a null entity, or one without a Text, is passed over.
void SetText(Entity* e, const std::string& value) {
  if (Text* t = e ? e->GetComponent<Text>() : nullptr) t->text = value;
}

std::string OverridePath() { return Platform::DataFolder() + "/input.json"; }

/// The player's override as it stands: an object, empty when there is none. One that does not
/// hold an object is set aside first, so that the new file does not destroy it.
json ReadOverride() {
  const std::string path = OverridePath();
  std::ifstream in(path, std::ios::binary);
  if (!in) return json::object();
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  if (auto j = ParseJson(text.str(), path, error); j && j->is_object()) return *j;
  const auto aside = nrbf::SetAside(path);
  // An empty error is taken to mean that the text parsed but is something other than an object,
  // such as a list, so the message is made up here.
  Log::Error((error.empty() ? path + ": holds no bindings" : error) + "; " +
             (aside ? "moved to " + aside->string() : aside.error().message) + ", the new bindings start afresh");
  return json::object();
}

}  // namespace

// The order must match kRows. Left and Right are the two halves of one axis, so entries 3 and 4
// share a name and differ only in kind. The list is built once and stays alive, which lets callers
// keep references to its slots.
const std::vector<BindingSlot>& ControlsScreen::Slots() {
  static const std::vector<BindingSlot> slots{{Kind::Button, "Jump"},           {Kind::Button, "Fire1"},
                                              {Kind::Button, "Cancel"},         {Kind::AxisNegative, "Horizontal"},
                                              {Kind::AxisPositive, "Horizontal"}, {Kind::Action, "leftButton"},
                                              {Kind::Action, "rightButton"}};
  return slots;
}

ControlsScreen* ControlsScreen::instance() { return modal::Live<ControlsScreen>(); }

ControlsScreen* ControlsScreen::Open() {
  // A second request gets the screen that is already open instead of stacking another on it.
  if (ControlsScreen* open = instance()) return open;
  return modal::Instantiate<ControlsScreen>("UI/Screens/ControlsScreen");
}

void ControlsScreen::OnCreate() {
  modal::Register(*this, &ControlsScreen::Close);
  Refresh();
}

void ControlsScreen::OnDestroy() {
  // Closed while waiting: the UI takes input again.
  if (waitingFor_) {
    // EndPrompt empties waitingFor_ when it frees the UI, so this is reached only for a prompt
    // that never ended.
    if (UiSystem* ui = world().GetSystem<UiSystem>()) ui->inputHeld = false;
  }
}

void ControlsScreen::Rebind(std::string name) {
  // The name is a std::string, so the search compares text, not pointers; the match is exact, case
  // included. An unknown name leaves a prompt that is already open as it was.
  const auto row = std::find(std::begin(kRows), std::end(kRows), name);
  if (row == std::end(kRows)) {
    Log::Error("ControlsScreen.Rebind: no action \"" + name + "\"");
    return;
  }
  // The distance from the start is the index: "LeftFoot" gives 5, and Slots()[5] is leftButton.
  waitingFor_ = static_cast<std::size_t>(row - std::begin(kRows));
  promptFrame_ = world().clock().frameCount;
  promptStart_ = world().clock().unscaledTime;
  // Every key goes to the prompt, arrows and Escape too: the UI waits.
  if (UiSystem* ui = world().GetSystem<UiSystem>()) ui->inputHeld = true;
  SetText(entity().Find("Panel/Prompt"),
          std::string("Press a key or a gamepad button for ") + kShownNames[*waitingFor_]);
}

void ControlsScreen::OnUpdate() {
  // The press that asked for the prompt is not the answer.
  if (!waitingFor_ || world().clock().frameCount == promptFrame_) return;
  InputSystem* input = InputToRebind();
  if (!input) return;
  const BindingSlot& slot = Slots()[*waitingFor_];
  // A copy, so a failed save leaves the controls in use as they were.
  Bindings bindings = input->bindings();
  // A key wins over a gamepad button pressed in the same frame.
  if (auto key = input->FirstKeyDown()) {
    BindKey(bindings, Slots(), slot, *key);
  } else if (auto button = input->FirstPadButtonDown()) {
    BindPadButton(bindings, Slots(), slot, *button);
  } else {
    // The time is checked only in a frame without a press, so a press in the very frame the time
    // runs out still counts. A prompt opened at 10.0 ends in the first such frame at 15.0 or
    // later.
    if (world().clock().unscaledTime - promptStart_ >= kPromptSeconds) EndPrompt("Nothing pressed: unchanged");
    return;
  }
  const std::string shown = kShownNames[*waitingFor_];
  // The argument is evaluated first, so the bindings are stored and reloaded before EndPrompt
  // redraws the rows from them.
  EndPrompt(StoreBindings(bindings, false) ? shown + " is bound" : "Not saved: see the log");
}

void ControlsScreen::EndPrompt(const std::string& message) {
  waitingFor_.reset();
  if (UiSystem* ui = world().GetSystem<UiSystem>()) ui->inputHeld = false;
  SetText(entity().Find("Panel/Prompt"), message);
  Refresh();
}

void ControlsScreen::ResetToDefaults() {
  const InputSystem* input = InputToRebind();
  if (!input) return;
  // The bindings passed here are not read: with reset set, StoreBindings only erases the slots.
  const bool stored = StoreBindings(input->bindings(), true);
  SetText(entity().Find("Panel/Prompt"), stored ? "The default controls are back" : "Not saved: see the log");
  Refresh();
}

bool ControlsScreen::StoreBindings(const Bindings& bindings, bool reset) {
  // The file is read and edited rather than built anew, so entries that belong to no slot are not
  // simply dropped.
  json override = ReadOverride();
  if (reset) {
    EraseSlots(Slots(), override);
  } else {
    WriteSlots(bindings, Slots(), override);
  }
  const std::string path = OverridePath();
  std::error_code ec;
  if (override.empty()) {
    // With nothing left to override, the file goes instead of staying as an empty object. Through
    // the error code overload, a file that was never there does not throw.
    std::filesystem::remove(path, ec);
  } else {
    const std::string text = override.dump(1) + "\n";
    // The span only views the bytes of text, which has to outlive the call.
    const auto status = nrbf::ReplaceFileAtomically(
        path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (!status) {
      Log::Error(path + ": the bindings could not be saved: " + status.error().message);
      return false;
    }
  }
  Log::Info(path + (reset ? ": the default bindings are back" : ": bindings saved"));
  // The reload reads the file, so it comes after the replacement. This method is static and has no
  // world(), hence Current().
  if (InputSystem* input = InputSystem::Current()) input->ReloadBindings(Platform::DataFolder());
  return true;
}

void ControlsScreen::Refresh() {
  const InputSystem* input = InputToRebind();
  if (!input) return;
  for (std::size_t i = 0; i < Slots().size(); ++i) {
    // Row 1 writes to "Panel/Fire1Keys", so the template's entity names follow kRows, not the
    // shown names.
    SetText(entity().Find(std::string("Panel/") + kRows[i] + "Keys"), Controls(input->bindings(), Slots()[i]));
  }
}

// Closing needs no more than this, even during a prompt: OnDestroy gives the UI its input back.
void ControlsScreen::Close() { world().Destroy(entity()); }

InputSystem* ControlsScreen::InputToRebind() {
  InputSystem* input = world().GetSystem<InputSystem>();
  if (!input && world().FirstReport("ControlsScreen without input")) {
    Log::Error(entity().Path() + ": ControlsScreen: this world has no input system, so nothing can be rebound");
  }
  return input;
}
