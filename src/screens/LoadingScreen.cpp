#include "screens/LoadingScreen.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/ServiceAccess.h"
#include "screens/Fading.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(LoadingScreen);


LoadingScreen* LoadingScreen::instance() { return service::Registered<LoadingScreen>("UI/Screens/LoadingScreen"); }

namespace {
void SetActive(const Ref<Entity>& e, bool active) {
  if (Entity* target = e.get()) target->SetActive(active);
}
}  // namespace

// The words come only once the backdrop is opaque, and go before it clears: they are never read
// over the menu or the level beneath.
Sequence LoadingScreen::ShowScreen(bool showLastMessage) {
  SetActive(tobeContinued, showLastMessage);
  if (showLastMessage) Log::Info("LoadingScreen: the closing message");
  SetActive(words, false);
  co_await RunFadeIn(canvasFade.get());
  SetActive(words, true);
}

Sequence LoadingScreen::HideScreen() {
  SetActive(words, false);
  co_await RunFadeOut(canvasFade.get());
  world().Destroy(entity());
}

void LoadingScreen::Fields(FieldVisitor& v) {
  v("tobeContinued", tobeContinued);
  v("canvasFade", canvasFade);
  v("words", words);
}
