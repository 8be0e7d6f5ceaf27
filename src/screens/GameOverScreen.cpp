/*
 * Brings up the overlay after a death and later returns the guy to the save. ShowScreen starts a
 * sequence that waits, then fades in or, when it has to wait for a video, leaves that to
 * CompleteMethod. RestartGame fills gameData, which OnLoadNewLevel's sequence uses to move the guy
 * before it destroys the screen.
 */
#include "screens/GameOverScreen.h"

#include "engine/core/Methods.h"
#include "engine/core/World.h"
#include "engine/input/TouchControls.h"
#include "game/Restart.h"
#include "game/ServiceAccess.h"
#include "screens/AdCounter.h"
#include "screens/CanvasFade.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(GameOverScreen);
RIFFRUN_METHOD(GameOverScreen, RestartGame);

int GameOverScreen::gameOverCounter = 0;

GameOverScreen* GameOverScreen::instance() {
  return service::Registered<GameOverScreen>("UI/Screens/GameOverScreen");
}

void GameOverScreen::ShowScreen() {
  EnterGameOver();
  TouchControls::SetCovered(true);
  StartSequence(_ShowScreen());
}

Sequence GameOverScreen::_ShowScreen() {
  co_await Wait(1);
  Ref<GameOverScreen> self(this);
  const bool waitsForVideo = ShowAdvertisementOnThirdShow(gameOverCounter, [self](bool completed) {
    if (GameOverScreen* screen = self.get()) screen->CompleteMethod(completed);
  });
  // The callback does the fade-in instead, whether or not the video was completed.
  if (waitsForVideo) co_return;
  if (CanvasFade* fade = canvasFade.get()) fade->FadeIn();
}

void GameOverScreen::CompleteMethod(bool) {
  if (CanvasFade* fade = canvasFade.get()) fade->FadeIn();
}

void GameOverScreen::RestartGame() { gameData = RestartFromSave(); }

void GameOverScreen::OnLoadNewLevel() {
  // The level is back in play, so are its controls.
  TouchControls::SetCovered(false);
  StartSequence(UpdateGuyPosition());
}

Sequence GameOverScreen::UpdateGuyPosition() {
  // Started but not waited for: the fade runs alongside the move.
  if (CanvasFade* fade = canvasFade.get()) fade->FadeOut();
  co_await MoveGuyToSave(gameData);
  world().Destroy(entity());
}

void GameOverScreen::Fields(FieldVisitor& v) { v("canvasFade", canvasFade); }
