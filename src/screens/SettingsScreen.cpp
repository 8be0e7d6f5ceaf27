/*
 * Edits the shared Settings::Current() through a panel of rows and shows the outcome as text.
 * Adjust, Toggle and NextWindowSize write the new value first and then call Changed, which
 * applies, saves and redraws it. A name that matches no setting is logged and returns before that,
 * so nothing is changed or saved. Refresh builds its labels from the settings themselves, so it
 * also serves for a change made elsewhere.
 */
#include "screens/SettingsScreen.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Methods.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Settings.h"
#include "screens/ControlsScreen.h"
#include "screens/ModalScreen.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(SettingsScreen);
RIFFRUN_METHOD(SettingsScreen, NextWindowSize);
RIFFRUN_METHOD(SettingsScreen, OpenControls);
RIFFRUN_METHOD(SettingsScreen, Close);
// The string argument picks the setting, so one method serves several of them.
static const MethodRegistrar<SettingsScreen> adjustByName("Adjust", &SettingsScreen::Adjust);
static const MethodRegistrar<SettingsScreen> toggleByName("Toggle", &SettingsScreen::Toggle);


namespace {

struct WindowSize {
  int width, height;
};
constexpr std::array<WindowSize, 4> kWindowSizes{{{960, 540}, {1280, 720}, {1600, 900}, {1920, 1080}}};

std::string OnOff(bool on) { return on ? "On" : "Off"; }
std::string Percent(float volume) { return std::to_string(static_cast<int>(std::lround(volume * 100))) + "%"; }
void SetText(const Ref<Text>& text, const std::string& value) {
  // A label left unset in the template is skipped.
  if (Text* t = text.get()) t->text = value;
}

/// Hides a row of the panel and closes the gap: the rows below move up and the panel's bottom
/// with them, its top staying where it is.
void RemoveRow(Entity& row) {
  row.SetActive(false);
  Entity* panel = row.parent();
  auto* rowRect = row.GetComponent<RectTransform>();
  auto* panelRect = panel ? panel->GetComponent<RectTransform>() : nullptr;
  if (!rowRect || !panelRect) return;
  const float gap = rowRect->sizeDelta.y + 8;
  const float rowY = rowRect->anchoredPosition.y;
  panelRect->sizeDelta.y -= gap;
  // Around a central pivot, shrinking takes half the gap off each end, so the panel rises by the
  // other half to hold its top: a row 40 high gives a gap of 48, and the panel loses 48 and rises
  // 24.
  panelRect->anchoredPosition.y += gap / 2;
  for (Entity* child : panel->children()) {
    auto* rect = child->GetComponent<RectTransform>();
    if (!rect) continue;
    // Children placed from the panel's centre rose with it, so each first drops by that half to
    // stay where it was.
    rect->anchoredPosition.y -= gap / 2;
    // Adding the half back recovers the old position to compare with the row's, which was read
    // before the loop because the row is one of these children. Those below it get the whole gap:
    // for 48 they end 24 higher in the panel and 48 higher on the screen.
    if (rect->anchoredPosition.y + gap / 2 < rowY) rect->anchoredPosition.y += gap;
  }
}

}  // namespace

SettingsScreen* SettingsScreen::instance() { return modal::Live<SettingsScreen>(); }

SettingsScreen* SettingsScreen::Open() {
  // A screen already being destroyed does not count as open, so opening again right after Close
  // makes a new one.
  if (SettingsScreen* open = instance()) return open;
  return modal::Instantiate<SettingsScreen>("UI/Screens/SettingsScreen");
}

void SettingsScreen::OnCreate() {
  modal::Register(*this, &SettingsScreen::Close);
  if (Entity* row = touchRow.get(); row && Platform::Current() != RuntimePlatform::Android) RemoveRow(*row);
  Refresh();
}

// The start of `what` picks the volume and its last character the direction; both must fit before
// anything is written. At 0.7, "music+" gives 7 + 1 = 8 tenths, so 0.8; at 1 the 11 is clamped to
// 10 and the volume stays.
void SettingsScreen::Adjust(std::string what) {
  Settings& s = Settings::Current();
  float* volume = what.starts_with("music") ? &s.musicVolume : what.starts_with("effects") ? &s.effectsVolume : nullptr;
  if (!volume || (!what.ends_with("+") && !what.ends_with("-"))) {
    Log::Error("SettingsScreen.Adjust: unknown setting \"" + what + "\"");
    return;
  }
  // In whole tenths, so that repeated steps land on 0 and 1 exactly.
  const float tenths = std::round(*volume * 10) + (what.ends_with("+") ? 1.0f : -1.0f);
  *volume = std::clamp(tenths, 0.0f, 10.0f) / 10;
  Changed(false);
}

void SettingsScreen::Toggle(std::string what) {
  Settings& s = Settings::Current();
  bool* flag = what == "fullscreen" ? &s.fullscreen
               : what == "mute"     ? &s.muteOnFocusLoss
               : what == "pause"    ? &s.pauseOnFocusLoss
               : what == "draw"     ? &s.drawWhenUnfocused
               : what == "touch"    ? &s.showTouchControls
                                    : nullptr;
  if (!flag) {
    Log::Error("SettingsScreen.Toggle: unknown setting \"" + what + "\"");
    return;
  }
  *flag = !*flag;
  // Of these flags only fullscreen concerns the window.
  Changed(flag == &s.fullscreen);
}

void SettingsScreen::NextWindowSize() {
  Settings& s = Settings::Current();
  const auto current = std::find_if(kWindowSizes.begin(), kWindowSizes.end(), [&](const WindowSize& w) {
    return w.width == s.windowWidth && w.height == s.windowHeight;
  });
  // Steps through the list and wraps: 1280x720 goes to 1600x900, and 1920x1080 back to 960x540. A
  // size not in the list also starts at 960x540; that case is tested first because end() must not
  // be advanced.
  const WindowSize next = current == kWindowSizes.end() || current + 1 == kWindowSizes.end() ? kWindowSizes.front()
                                                                                            : *(current + 1);
  s.windowWidth = next.width;
  s.windowHeight = next.height;
  Changed(true);
}

void SettingsScreen::OpenControls() { ControlsScreen::Open(); }

void SettingsScreen::Close() {
  // The controls screen is an instance of its own and would stay open without this.
  if (ControlsScreen* controls = ControlsScreen::instance()) controls->Close();
  world().Destroy(entity());
}

void SettingsScreen::Changed(bool window) {
  Settings::Apply(world(), window);
  Settings::Save(Platform::DataFolder());
  Refresh();
}

void SettingsScreen::Refresh() {
  const Settings& s = Settings::Current();
  SetText(musicText, "Music volume " + Percent(s.musicVolume));
  SetText(effectsText, "Effects volume " + Percent(s.effectsVolume));
  SetText(fullscreenText, "Fullscreen: " + OnOff(s.fullscreen));
  SetText(windowText, "Window size: " + std::to_string(s.windowWidth) + "x" + std::to_string(s.windowHeight));
  SetText(muteText, "Mute on focus loss: " + OnOff(s.muteOnFocusLoss));
  SetText(pauseText, "Pause on focus loss: " + OnOff(s.pauseOnFocusLoss));
  SetText(drawText, "Draw when unfocused: " + OnOff(s.drawWhenUnfocused));
  SetText(touchText, "Touch controls: " + OnOff(s.showTouchControls));
}

void SettingsScreen::Fields(FieldVisitor& v) {
  v("musicText", musicText);
  v("effectsText", effectsText);
  v("fullscreenText", fullscreenText);
  v("windowText", windowText);
  v("muteText", muteText);
  v("pauseText", pauseText);
  v("drawText", drawText);
  v("touchText", touchText);
  v("touchRow", touchRow);
}
