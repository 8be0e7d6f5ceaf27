/*
 * Holds the run's global state and moves it between loading, play and game over. The first manager
 * created registers itself in the world's handle and outlives level changes, while a later one
 * destroys its entity. On a level change OnStartLoadNewLevel sets Loading, then OnLoadNewLevel
 * shows the touch controls and starts ReturnGame, which ends the loading state.
 */
#include "game/GameManager.h"

#include "engine/platform/Ads.h"
#include "game/GameIds.h"
#include "game/SceneHelper.h"
#include "game/ServiceAccess.h"
#include "game/Settings.h"
#include "player/JoysticksUIController.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(GameManager);


GameManager* GameManager::instance() {
  World* world = World::Current();
  GameManager* found = service::FindOrCreate<GameManager>("Game/GameManager");
  if (world) service::Handle<GameManager>(*world) = found;
  return found;
}

void GameManager::OnCreate() {
  // The switches are set here for good: clearing testMode later leaves all four on.
  if (testMode) {
    easyBoss = rebornBosses = godMode = restartInSameScene = true;
  }
  if (getRuntimePlatform) {
    runtimePlatform = Platform::Current();
    // On other platforms platformId keeps the value it had, so a LinuxPlayer run with the default
    // stays on PC.
    if (runtimePlatform == RuntimePlatform::WindowsPlayer || runtimePlatform == RuntimePlatform::WindowsEditor) {
      platformId = PlatformId::PC;
    } else if (runtimePlatform == RuntimePlatform::Android) {
      platformId = PlatformId::Android;
    }
  }
  Ref<GameManager>& registered = service::Handle<GameManager>(world());
  if (registered && registered.get() != this) {
    world().Destroy(entity());
  } else {
    // The first manager placed in a scene is the run's from its creation on, not from the first
    // access: the menu's must outlive the first level change, which nothing asks for it before.
    registered = this;
    world().DontDestroyOnLoad(entity());
  }
  // A level that is already current when the manager is created is in play at once, without the
  // wait ReturnGame puts after a level change.
  if (IsLevel(SceneHelper::instance()->GetCurrentSceneId())) {
    gameState = GameState::InGame;
  }
  Ads::Get().Initialize();
  Ads::Get().ShowBanner(Ads::BannerSize::Smart, Ads::BannerPosition::Bottom);
  ShowJoysticks();
}

void GameManager::GameOver() {
  gameState = GameState::GameOver;
  ++deaths;
}

bool GameManager::RestartSameScene() {
  gameState = GameState::InGame;
  return restartInSameScene || testMode;
}

void GameManager::ShowJoysticks() {
  if (!IsLevel(SceneHelper::instance()->GetCurrentSceneId())) return;
  if (!TouchBuild() || !Settings::Current().showTouchControls) return;
  JoysticksUIController::instance()->ShowControls();
}

Sequence GameManager::ReturnGame() {
  // The state stays Loading for this second after the new scene is up, so code that checks for
  // InGame holds off until it has passed.
  co_await Wait(1);
  InGame();
}

void GameManager::OnStartLoadNewLevel() { gameState = GameState::Loading; }

void GameManager::OnLoadNewLevel() {
  ShowJoysticks();
  StartSequence(ReturnGame());
}

void GameManager::Fields(FieldVisitor& v) {
  v("testMode", testMode);
  v("easyBoss", easyBoss);
  v("rebornBosses", rebornBosses);
  v("godMode", godMode);
  v("restartInSameScene", restartInSameScene);
  v("getRuntimePlatform", getRuntimePlatform);
  v("runtimePlatform", runtimePlatform);
  v("active", active);
  v("platformId", platformId);
  v("gameState", gameState);
  v("joysticksUIController", joysticksUIController);
  v("versionGame", versionGame);
  v("deaths", deaths);
  v("playingGame", playingGame);
}
