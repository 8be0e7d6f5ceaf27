/*
 * Runs the main menu, whose choices depend on whether a save can be loaded. A new game leads to
 * the character selector, after a question if there is progress to lose; continuing fades out and
 * loads the saved scene. Both check the shared flag active and clear it once a choice goes
 * through, so the two cannot both take effect; no method here sets it again. Extras, settings,
 * credits and the exit question do not depend on it.
 */
#include "screens/MainScreen.h"

#include "engine/app/Application.h"
#include "engine/core/Methods.h"
#include "engine/platform/PlayGames.h"
#include "game/GamePersistenceSystem.h"
#include "game/SceneHelper.h"
#include "presentation/AudioManager.h"
#include "screens/CanvasFade.h"
#include "screens/CharacterSelectorScreen.h"
#include "screens/CreditsScreen.h"
#include "screens/DialogUI.h"
#include "screens/Fading.h"
#include "screens/SettingsScreen.h"
#include "services/PlayServicesController.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(MainScreen);
RIFFRUN_METHOD(MainScreen, ShowCharacters);
RIFFRUN_METHOD(MainScreen, StartNewGame);
RIFFRUN_METHOD(MainScreen, ContinueGame);
RIFFRUN_METHOD(MainScreen, ExitGame);
RIFFRUN_METHOD(MainScreen, ShowLeaderboard);
RIFFRUN_METHOD(MainScreen, ShowAchievements);
RIFFRUN_METHOD(MainScreen, ShowExtras);
RIFFRUN_METHOD(MainScreen, HideExtras);
RIFFRUN_METHOD(MainScreen, OpenSettings);
RIFFRUN_METHOD(MainScreen, ShowCredits);

namespace {
void SetActive(const Ref<Entity>& e, bool active) {
  if (Entity* target = e.get()) target->SetActive(active);
}
}  // namespace

void MainScreen::OnCreate() {
  PlayServicesController::instance()->SignIn();
  AudioManager::instance()->PlayMusic(music);
  if (CanvasFade* fade = canvasFade.get()) fade->FadeIn();
  // Hidden first and shown only once a save has loaded, so the state it has in the template does
  // not matter.
  SetActive(continueButton, false);
  gameData = GamePersistenceSystem::instance()->LoadGame();
  if (gameData) SetActive(continueButton, true);
}

void MainScreen::ShowCharacters() {
  CharacterSelectorScreen::instance()->ShowScreen(false);
}

void MainScreen::StartNewGame() {
  if (!active) return;
  // With no save there is nothing to lose, so the question is skipped.
  if (!gameData) {
    BeginNewGame();
    return;
  }
  DialogUI* dialog = DialogUI::Builder();
  if (!dialog) return;
  // The handlers may run after the menu or the box is gone, so they hold Refs and check each
  // before use.
  Ref<MainScreen> self(this);
  Ref<DialogUI> box(dialog);
  dialog->SetMessage("If you choose this option, you will lose your progress.")
      .SetTitle("New Game")
      .SetPositiveButton("Ok",
                         [self, box] {
                           // This only starts the fade. A second press of "Ok" while the box fades
                           // ends at the check of active in BeginNewGame.
                           if (DialogUI* d = box.get()) d->HideDialog();
                           if (MainScreen* menu = self.get()) menu->BeginNewGame();
                         })
      .SetNegativeButton("Cancel",
                         [box] {
                           if (DialogUI* d = box.get()) d->HideDialog();
                         })
      .ShowDialog();
}

void MainScreen::BeginNewGame() {
  // The dialog may have been answered after another choice went through.
  if (!active) return;
  SetActive(continueButton, false);
  SetActive(exitButton, false);
  // Both ways into a new game come through here, so the save is deleted only once the choice is
  // final; "Cancel" leaves it in place.
  GamePersistenceSystem::instance()->DeleteGame();
  active = false;
  CharacterSelectorScreen::instance()->ShowScreen(true);
}

void MainScreen::ContinueGame() {
  if (!active) return;
  SetActive(newGameButton, false);
  SetActive(exitButton, false);
  active = false;
  // gameData only decides what the menu offers; the scene to load comes from this fresh load.
  if (const auto saved = GamePersistenceSystem::instance()->LoadGameAndUpdatePlayerPosition()) {
    StartSequence(StartLoadLevel(saved->currentScene));
  }
}

// No cancel handler is set, so Escape falls back to DialogUI's own answer and just hides the box,
// as "No" does.
void MainScreen::ExitGame() {
  DialogUI* dialog = DialogUI::Builder();
  if (!dialog) return;
  Ref<DialogUI> box(dialog);
  dialog->SetMessage("Do you want to Exit?")
      .SetTitle("Exit Game")
      .SetPositiveButton("Yes", [] { Application::Quit(); })
      .SetNegativeButton("No",
                         [box] {
                           if (DialogUI* d = box.get()) d->HideDialog();
                         })
      .ShowDialog();
}

void MainScreen::ShowLeaderboard() {
  PlayServicesController::instance();
  PlayGames::Get().ShowLeaderboardUI();
}

void MainScreen::ShowAchievements() {
  PlayServicesController::instance();
  PlayGames::Get().ShowAchievementsUI();
}

// The scene is taken by value because the sequence resumes after ContinueGame has returned and its
// local save is gone; a reference into that would dangle.
Sequence MainScreen::StartLoadLevel(SceneId sceneId) {
  co_await Wait(1);
  co_await RunFadeOut(canvasFade.get());
  // Comes after the awaited fade, so the menu has faded out before the scene is changed.
  SceneHelper::instance()->LoadScene(sceneId);
}

void MainScreen::Fields(FieldVisitor& v) {
  v("canvasFade", canvasFade);
  v("newGameButton", newGameButton);
  v("continueButton", continueButton);
  v("exitButton", exitButton);
  v("extrasPanel", extrasPanel);
  v("active", active);
  v("music", music);
}

void MainScreen::ShowExtras() {
  if (Entity* panel = extrasPanel.get()) panel->SetActive(true);
}

void MainScreen::OpenSettings() { SettingsScreen::Open(); }

void MainScreen::HideExtras() {
  if (Entity* panel = extrasPanel.get()) panel->SetActive(false);
}

void MainScreen::ShowCredits() { StartSequence(RollCredits()); }

// The credits' backdrop shields the menu from the pointer and the keys, so the key that ends them
// presses nothing under them.
Sequence MainScreen::RollCredits() {
  CreditsScreen* shown = CreditsScreen::instance();
  // The screen may be destroyed while the sequence waits, so the raw pointer is not used after the
  // wait; the Ref is asked again before hiding.
  const Ref<CreditsScreen> credits(shown);
  // Run on the credits screen rather than on the menu, so the sequence belongs to the entity whose
  // texts and fader it uses.
  co_await shown->StartSequence(shown->ShowScreen());
  if (CreditsScreen* screen = credits.get()) co_await screen->StartSequence(screen->HideScreen());
}
