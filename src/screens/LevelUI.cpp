/*
 * Shows the level's name and title briefly, then removes itself. ShowLevelName fills the texts and
 * starts _ShowScreen, which waits, fades in, waits again, fades out and destroys the entity; when
 * a video is due, the fade-in is left to CompleteMethod. ShowScreen runs the same sequence after
 * EnterGameOver and leaves the texts alone.
 */
#include "screens/LevelUI.h"

#include "enemies/bosses/LevelManager.h"
#include "engine/core/Log.h"
#include "engine/core/Methods.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/GameIds.h"
#include "game/Restart.h"
#include "game/SceneHelper.h"
#include "game/ServiceAccess.h"
#include "screens/AdCounter.h"
#include "screens/CanvasFade.h"
#include "screens/Fading.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(LevelUI);
RIFFRUN_METHOD(LevelUI, ShowScreen);
RIFFRUN_METHOD(LevelUI, RestartGame);

int LevelUI::gameOverCounter = 0;

LevelUI* LevelUI::instance() { return service::Registered<LevelUI>("UI/Screens/LevelUI"); }

void LevelUI::ShowLevelName() {
  if (Text* label = text.get()) label->text = EnumName(SceneHelper::instance()->GetCurrentSceneId());
  // Every level is shown its title, so this is where one that lost its manager is noticed.
  const LevelManager* level = world().FindObjectOfType<LevelManager>();
  if (!level) {
    Log::Error(world().activeScene() + ": the level has no LevelManager; it plays without its title, its music "
               "and the closing of its portals during a boss fight");
  }
  if (Text* below = subtitle.get()) {
    below->text = level ? level->title : std::string();
    if (Entity* strip = below->entity().parent()) strip->SetActive(!below->text.empty());
  }
  StartSequence(_ShowScreen());
}

Sequence LevelUI::_ShowScreen() {
  co_await Wait(1);
  // The sequence goes on without waiting for the video, so the callback may come after the screen
  // is destroyed; the Ref lets it notice.
  Ref<LevelUI> self(this);
  const bool waitsForVideo = ShowAdvertisementOnThirdShow(gameOverCounter, [self](bool completed) {
    if (LevelUI* screen = self.get()) screen->CompleteMethod(completed);
  });
  if (!waitsForVideo) {
    if (CanvasFade* fade = canvasFade.get()) fade->FadeIn();
  }
  // The fade-in was only started, so this time covers both the fade and the showing.
  co_await Wait(0.4);
  co_await RunFadeOut(canvasFade.get());
  world().Destroy(entity());
}

void LevelUI::CompleteMethod(bool) {
  if (CanvasFade* fade = canvasFade.get()) fade->FadeIn();
}

void LevelUI::ShowScreen() {
  EnterGameOver();
  StartSequence(_ShowScreen());
}

void LevelUI::RestartGame() { gameData = RestartFromSave(); }

void LevelUI::Fields(FieldVisitor& v) {
  v("canvasFade", canvasFade);
  v("text", text);
  v("subtitle", subtitle);
}
