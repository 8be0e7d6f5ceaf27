/*
 * Freezes a level in play by setting the time scale to 0 under a panel, and undoes that in one
 * place whichever way the player leaves. Open asks Refusal first, and OnCreate does the pausing
 * once the template is made. Resume, RestartFromCheckpoint and MainMenu act only while paused_ is
 * set and call Unpause before they go on, so a second press or a late Cancel does nothing. After a
 * restart the hidden panel outlives the load, and OnLoadNewLevel finishes the job.
 */
#include "screens/PauseScreen.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Methods.h"
#include "engine/core/World.h"
#include "engine/input/TouchControls.h"
#include "engine/platform/Ads.h"
#include "game/GameManager.h"
#include "game/Restart.h"
#include "game/SceneHelper.h"
#include "presentation/AudioManager.h"
#include "screens/ModalScreen.h"
#include "screens/SettingsScreen.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(PauseScreen);
RIFFRUN_METHOD(PauseScreen, Resume);
RIFFRUN_METHOD(PauseScreen, RestartFromCheckpoint);
RIFFRUN_METHOD(PauseScreen, OpenSettings);
RIFFRUN_METHOD(PauseScreen, MainMenu);


PauseScreen* PauseScreen::instance() { return modal::Live<PauseScreen>(); }

std::optional<std::string> PauseScreen::Refusal() {
  World* world = World::Current();
  if (!world) return "no world";
  // Tested before the frozen check, since an open panel has itself stopped the time and this
  // reason is the more exact one.
  if (instance()) return "already paused";
  if (world->frozen()) return "time already stands still";
  const SceneHelper* scenes = SceneHelper::instance();
  if (!IsLevel(scenes->GetCurrentSceneId())) return "not in a level";
  if (scenes->loadingScene) return "a scene is loading";
  const GameManager* manager = GameManager::instance();
  if (manager->gameState == GameState::GameOver) return "the game is over";
  if (manager->gameState != GameState::InGame) return "the level is not in play yet";
  if (Ads::Get().fullScreenShown()) return "an advertisement is up";
  return std::nullopt;
}

PauseScreen* PauseScreen::Open() {
  if (auto reason = Refusal()) {
    Log::Info("pause refused: " + *reason);
    return nullptr;
  }
  return modal::Instantiate<PauseScreen>("UI/Screens/PauseScreen");
}

void PauseScreen::OnCreate() {
  modal::Register(*this, &PauseScreen::Resume);
  world().SetTimeScale(0);
  paused_ = true;
  // The d-pad and buttons are dead while the panel is up; shown, they would look live over the dim.
  TouchControls::SetCovered(true);
  // The music plays on, lower; a strummed riff or the doll's scan would run on over the panel.
  AudioManager::instance()->PauseLoops(true);
  if (AudioSource* music = AudioManager::instance()->audioSourceMusic.get()) {
    // Read before it is lowered, for Unpause to put back: at a share of 0.3 a volume of 0.5 drops
    // to 0.15 and later returns to 0.5.
    musicVolumeBefore_ = music->volume();
    music->SetVolume(musicVolumeBefore_ * pausedMusicShare);
  }
  Log::Info("paused");
}

void PauseScreen::Unpause() {
  if (!paused_) return;
  paused_ = false;
  world().SetTimeScale(1);
  TouchControls::SetCovered(false);
  AudioManager::instance()->PauseLoops(false);
  if (AudioSource* music = AudioManager::instance()->audioSourceMusic.get()) music->SetVolume(musicVolumeBefore_);
  // The settings may be open over the panel; closing them closes the controls screen too, so
  // neither is left over the running game.
  if (SettingsScreen* settings = SettingsScreen::instance()) settings->Close();
}

void PauseScreen::Resume() {
  if (!paused_) return;
  Unpause();
  Log::Info("resumed");
  world().Destroy(entity());
}

void PauseScreen::RestartFromCheckpoint() {
  if (!paused_) return;
  Unpause();
  Log::Info("restart from checkpoint");
  // The panel stays, hidden and across the load, to put the Guy back at the save.
  for (Entity* child : entity().children()) child->SetActive(false);
  world().DontDestroyOnLoad(entity());
  // Its being set is what makes OnLoadNewLevel act; a panel without it ignores the load.
  gameData = RestartFromSave();
}

void PauseScreen::OnLoadNewLevel() {
  if (gameData) StartSequence(PlaceGuyThenGo());
}

Sequence PauseScreen::PlaceGuyThenGo() {
  co_await MoveGuyToSave(*gameData);
  world().Destroy(entity());
}

void PauseScreen::OpenSettings() {
  if (paused_) SettingsScreen::Open();
}

void PauseScreen::MainMenu() {
  if (!paused_) return;
  Unpause();
  Log::Info("back to the main menu");
  world().Destroy(entity());
  SceneHelper::instance()->LoadScene(SceneId::MainScreen);
}

void PauseScreen::Fields(FieldVisitor& v) { v("pausedMusicShare", pausedMusicShare); }
