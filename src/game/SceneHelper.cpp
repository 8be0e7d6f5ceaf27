#include "game/SceneHelper.h"

#include <filesystem>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Methods.h"
#include "engine/core/World.h"
#include "game/GameIds.h"
#include "game/ISceneStateReporter.h"
#include "game/ServiceAccess.h"
#include "player/GuyController.h"
#include "screens/CreditsScreen.h"
#include "screens/LevelUI.h"
#include "screens/LoadingScreen.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(SceneHelper);
RIFFRUN_METHOD(SceneHelper, ReloadScene);
// Bound by name, so scenes can send a button to a scene ("arg": "Level3").
static const MethodRegistrar<SceneHelper> loadSceneByName(
    "LoadScene", static_cast<void (SceneHelper::*)(std::string)>(&SceneHelper::LoadScene));


SceneHelper* SceneHelper::instance() { return service::Registered<SceneHelper>("Scenes/SceneHelper"); }

void SceneHelper::OnCreate() {
  // Portals walk the levels by number from Level1, so the campaign ends at the last level of that
  // unbroken run; the special levels listed after it are entered from the menu. A list with no
  // Level1 ends at its last scene.
  const auto& scenes = world().buildList();
  std::set<std::string> names;
  for (const std::string& scene : scenes) names.insert(std::filesystem::path(scene).stem().string());
  int levels = 0;
  while (names.contains("Level" + std::to_string(levels + 1))) ++levels;
  const std::string last = levels > 0   ? "Level" + std::to_string(levels)
                           : scenes.empty() ? ""
                                            : std::filesystem::path(scenes.back()).stem().string();
  lastSceneId = ParseSceneId(last);
}

SceneId SceneHelper::PastTheLastScene() const { return static_cast<SceneId>(static_cast<int>(lastSceneId) + 1); }

SceneId SceneHelper::GetCurrentSceneId() const { return ParseSceneId(world().activeScene()); }

// A scene that comes back (the menu) brings a copy of the helper that its buttons are bound to;
// the load that copy would start throws it away mid-change, so the persistent one runs it.
SceneHelper& SceneHelper::Runner() {
  SceneHelper* registered = instance();
  return registered ? *registered : *this;
}

void SceneHelper::LoadScene(SceneId sceneId) {
  SceneHelper& runner = Runner();
  if (!runner.loadingScene) runner.StartSequence(runner._LoadScene(sceneId));
}

void SceneHelper::LoadScene(std::string sceneName) { LoadScene(ParseSceneId(sceneName)); }

void SceneHelper::ReloadScene() {
  SceneHelper& runner = Runner();
  runner.StartSequence(runner._LoadScene(GetCurrentSceneId()));
}

void SceneHelper::ReportOnStartLoadNewLevel() {
  world().Broadcast<ISceneStateReporter>([](ISceneStateReporter& r) { r.OnStartLoadNewLevel(); });
}

void SceneHelper::ReportOnNewLevelLoaded() {
  world().Broadcast<ISceneStateReporter>([](ISceneStateReporter& r) { r.OnLoadNewLevel(); });
}

namespace {
/// Waits until the asynchronous load reports done, testing at once and then once per frame.
Sequence UntilLoaded(std::shared_ptr<SceneLoad> load) {
  while (!load->isDone) co_await NextFrame();
}

// The closing message stays up long enough to be read before the credits cover it.
constexpr double kClosingMessageSeconds = 2.5;

/// Runs one of a screen's sequences on the screen itself, to be waited for.
template <class Screen, class Step>
SequenceHandle OnScreen(Step step) {
  Screen* screen = Screen::instance();
  return screen->StartSequence(step(*screen));
}

template <class Step>
SequenceHandle OnLoadingScreen(Step step) {
  return OnScreen<LoadingScreen>(step);
}
}  // namespace

Sequence SceneHelper::_LoadScene(SceneId sceneId) {
  Log::Info("_LoadScene " + EnumName(sceneId));
  loadingScene = true;
  const SceneId current = GetCurrentSceneId();
  if (current == lastSceneId && static_cast<int>(sceneId) > static_cast<int>(current)) {
    co_await OnLoadingScreen([](LoadingScreen& s) { return s.ShowScreen(true); });
    // Under the cover the run is over: a Guy left walking there could still die or take a portal.
    if (GuyController* guy = GuyController::instance()) world().Destroy(guy->entity());
    co_await Wait(kClosingMessageSeconds);
    co_await OnScreen<CreditsScreen>([](CreditsScreen& s) { return s.ShowScreen(); });
    co_await UntilLoaded(world().LoadSceneAsync("MainScreen"));
    co_await OnLoadingScreen([](LoadingScreen& s) { return s.HideScreen(); });
    co_await OnScreen<CreditsScreen>([](CreditsScreen& s) { return s.HideScreen(); });
    loadingScene = false;
    co_return;
  }
  co_await OnLoadingScreen([](LoadingScreen& s) { return s.ShowScreen(false); });
  co_await Wait(0.4);
  ReportOnStartLoadNewLevel();
  co_await Wait(0.4);
  co_await UntilLoaded(world().LoadSceneAsync(EnumName(sceneId)));
  // The Guy belongs to the levels: the menu starts a game afresh or from the save.
  if (sceneId == SceneId::MainScreen) {
    if (GuyController* guy = GuyController::instance()) world().Destroy(guy->entity());
  }
  ReportOnNewLevelLoaded();
  if (IsLevel(GetCurrentSceneId())) LevelUI::instance()->ShowLevelName();
  co_await OnLoadingScreen([](LoadingScreen& s) { return s.HideScreen(); });
  loadingScene = false;
}

void SceneHelper::Fields(FieldVisitor& v) {
  v("lastSceneId", lastSceneId);
  v("loadingScene", loadingScene);
}
