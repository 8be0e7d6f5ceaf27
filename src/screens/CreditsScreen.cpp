/*
 * Shows the play time and deaths of the save and holds them until a key goes down. A caller first
 * waits for ShowScreen, which loads the save, fills the texts, fades in and polls once a frame,
 * then for HideScreen, which fades out and destroys the entity. Without a save both figures are
 * zero.
 */
#include "screens/CreditsScreen.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "game/GamePersistenceSystem.h"
#include "game/ServiceAccess.h"
#include "screens/Fading.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(CreditsScreen);


CreditsScreen* CreditsScreen::instance() { return service::Registered<CreditsScreen>("UI/Screens/CreditsScreen"); }

// The limit is applied before the cast, because converting a float too large for int is undefined.
// NaN, infinity and negative values give "0:00".
std::string CreditsScreen::FormatPlayTime(float seconds) {
  // A damaged save may hold anything; the screen still reads sensibly (at most 99:59:59).
  const int total = std::isfinite(seconds) && seconds > 0 ? static_cast<int>(std::min(seconds, 359999.0f)) : 0;
  const auto twoDigits = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  // 3725 seconds: 3725 / 3600 = 1, 3725 / 60 % 60 = 62 % 60 = 2 and 3725 % 60 = 5, so "1:02:05".
  if (total >= 3600) return std::to_string(total / 3600) + ":" + twoDigits(total / 60 % 60) + ":" + twoDigits(total % 60);
  return std::to_string(total / 60) + ":" + twoDigits(total % 60);
}

Sequence CreditsScreen::ShowScreen() {
  const auto saved = GamePersistenceSystem::instance()->LoadGame();
  if (Text* t = playTimeText.get()) t->text = "Play time  " + FormatPlayTime(saved ? saved->timePlaying : 0);
  if (Text* t = deathsText.get()) t->text = "Deaths  " + std::to_string(saved ? saved->deaths : 0);
  Log::Info("CreditsScreen: " + (playTimeText ? playTimeText->text : std::string()) + ", " +
            (deathsText ? deathsText->text : std::string()));
  co_await RunFadeIn(canvasFade.get());
  // The key that skips must be pressed for the screen, not held from the run into the portal.
  while (!Input::AnyKeyDown()) co_await NextFrame();
}

Sequence CreditsScreen::HideScreen() {
  co_await RunFadeOut(canvasFade.get());
  world().Destroy(entity());
}

void CreditsScreen::Fields(FieldVisitor& v) {
  v("canvasFade", canvasFade);
  v("playTimeText", playTimeText);
  v("deathsText", deathsText);
}
