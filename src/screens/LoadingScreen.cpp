#include "screens/LoadingScreen.h"

#include "engine/core/World.h"
#include "game/ServiceAccess.h"
#include "screens/Fading.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(LoadingScreen);

Ref<LoadingScreen> LoadingScreen::instance_;

LoadingScreen* LoadingScreen::instance() { return service::Registered(instance_, "UI/Screens/LoadingScreen"); }

Sequence LoadingScreen::ShowScreen(bool showLastMessage) {
  if (Entity* message = tobeContinued.get()) message->SetActive(showLastMessage);
  co_await RunFadeIn(canvasFade.get());
}

Sequence LoadingScreen::HideScreen() {
  co_await RunFadeOut(canvasFade.get());
  world().Destroy(entity());
}

void LoadingScreen::Fields(FieldVisitor& v) {
  v("tobeContinued", tobeContinued);
  v("canvasFade", canvasFade);
}
