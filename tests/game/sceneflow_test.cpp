/*
 * Checks scene changes frame by frame: the loading screen's cover, the notices on both sides of a
 * load, the level title, the save and the credits at the game's end. The tests load a first scene
 * into an in-process world, ask SceneHelper for a change, then step frames until its loadingScene
 * flag clears. What was on show is sampled once a frame, while a Recorder collects the start and
 * loaded notices, so the two can be lined up by frame number. The last test runs the whole game on
 * an input script instead and judges its log and dump.
 */
#include <gtest/gtest.h>

#include "engine/core/Assets.h"
#include "engine/core/Methods.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/GameFixture.h"
#include "game/GameManager.h"
#include "game/GamePersistenceSystem.h"
#include "game/ScenePortal.h"
#include "player/GuyController.h"
#include "screens/CanvasFade.h"
#include "screens/CreditsScreen.h"
#include "screens/MainScreen.h"
#include "screens/LoadingScreen.h"
#include "support/GameRun.h"

using namespace engine;

namespace {

// Shared base of the scene tests. Look takes one sample, RunChange gathers a list of them where
// the index is the number of frames since the request, and FirstFullyShown searches that list.
class SceneFlow : public GameTest {
 protected:
  /// What the player sees at the end of a frame.
  struct Seen {
    float loadingAlpha;  ///< -1 while there is no loading screen
    bool closingMessage;
    std::string title;   ///< the level title's text, empty while there is none
    std::string scene;
  };

  // Both screens are looked up anew on each call, because they come and go during a change. What
  // is not there keeps its starting value, so an alpha of -1 means no screen at all and 0 a screen
  // that is fully transparent.
  Seen Look() const {
    Seen s{-1, false, "", world.activeScene()};
    if (auto* screen = world.FindObjectOfType<LoadingScreen>()) {
      s.loadingAlpha = screen->canvasFade->canvasGroup->alpha;
      s.closingMessage = screen->tobeContinued->activeSelf();
    }
    if (auto* title = world.FindObjectOfType<LevelUI>()) s.title = title->text->text;
    return s;
  }

  /// Runs the change to its end and returns one look per frame; index 0 is the frame that
  /// asked for it.
  std::vector<Seen> RunChange(SceneId target) {
    SceneHelper* helper = SceneHelper::instance();
    helper->LoadScene(target);
    // This look is taken before any step, so it shows the world just as the request left it.
    std::vector<Seen> seen{Look()};
    // The flag is tested before each step, so the last look belongs to the frame in which the
    // change ended. The limit of 400 frames turns a change that hangs into a failure instead of an
    // endless loop.
    for (int i = 0; i < 400 && helper->loadingScene; ++i) {
      Step();
      seen.push_back(Look());
    }
    EXPECT_FALSE(helper->loadingScene) << "the change never ended";
    return seen;
  }

  /// The frame the loading screen's fade-in ended: the one after its last step reached 1.
  static int FirstFullyShown(const std::vector<Seen>& seen) {
    // If the alpha first reads 1 at index 30, the answer is 31. A cover that never gets that far
    // gives -1, which callers must rule out before using the result as an index.
    for (std::size_t i = 0; i < seen.size(); ++i) {
      if (seen[i].loadingAlpha == 1) return static_cast<int>(i) + 1;
    }
    return -1;
  }
};

TEST_F(SceneFlow, ALevelChangeCoversTheLoadNotifiesOnBothSidesAndShowsTheTitle) {
  ASSERT_TRUE(world.LoadScene("MainScreen"));
  // Added after the opening load, so the notices of the change under test are the first it hears.
  Recorder& recorder = Recorder::Add(world);
  const std::uint64_t asked = frame();
  const std::vector<Seen> seen = RunChange(SceneId::Level2);

  const int shown = FirstFullyShown(seen);
  ASSERT_GT(shown, 0);
  // The loop stops short of the look where the alpha first reaches 1: with shown at 31 it compares
  // up to index 29, and index 30 is the full cover.
  for (int i = 1; i < shown - 1; ++i) EXPECT_GT(seen[i].loadingAlpha, seen[i - 1].loadingAlpha) << i;

  ASSERT_EQ(recorder.heard.size(), 2u);
  const Recorder::Heard& starting = recorder.heard[0];
  const Recorder::Heard& loaded = recorder.heard[1];
  EXPECT_TRUE(starting.start);
  EXPECT_EQ(starting.scene, "MainScreen");
  EXPECT_EQ(starting.frame - asked, static_cast<std::uint64_t>(shown + 24));  // 0.4 s at 60 fps
  EXPECT_FALSE(loaded.start);
  EXPECT_EQ(loaded.scene, "Level2");
  // One step is one frame, so a frame number less the frame of the request is an index into seen.
  // With shown at 31 the start is heard at 55, the new scene is first seen at 79 and the load is
  // heard at 80.
  const int atStart = static_cast<int>(starting.frame - asked);
  const int atLoad = static_cast<int>(loaded.frame - asked);
  // The scene switches at the end of the frame 0.4 s after the start; the wait sees it next.
  EXPECT_EQ(seen[atStart + 23].scene, "MainScreen");
  EXPECT_EQ(seen[atStart + 24].scene, "Level2");
  EXPECT_EQ(atLoad, atStart + 25);

  // Covered the whole time; the title goes up under the cover and the cover starts to lift in the
  // frame of the load.
  for (int i = shown - 1; i < atLoad; ++i) EXPECT_EQ(seen[i].loadingAlpha, 1) << i;
  // The fade-out has taken at most its first step here, so the alpha may be just under 1 but not
  // far from it.
  EXPECT_GT(seen[atLoad].loadingAlpha, 0.9f);
  for (int i = 0; i < atLoad; ++i) EXPECT_EQ(seen[i].title, "") << i;
  EXPECT_EQ(seen[atLoad].title, "Level2");
  // The screen must be gone by the time the flag clears, and the look before that must be nearly
  // transparent, so the cover fades away rather than being cut off.
  EXPECT_EQ(seen.back().loadingAlpha, -1);
  EXPECT_LT(seen[seen.size() - 2].loadingAlpha, 0.1f);
  EXPECT_FALSE(seen.back().closingMessage);
  EXPECT_TRUE(Logged("_LoadScene Level2"));
}

// The way back from a level to the menu sends the same two notices as a level change, but no title
// may appear in any frame.
TEST_F(SceneFlow, OnlyLevelScenesShowATitle) {
  ASSERT_TRUE(world.LoadScene("Level4"));
  Recorder& recorder = Recorder::Add(world);
  const std::vector<Seen> seen = RunChange(SceneId::MainScreen);
  for (const Seen& s : seen) EXPECT_EQ(s.title, "");
  EXPECT_EQ(world.activeScene(), "MainScreen");
  ASSERT_EQ(recorder.heard.size(), 2u);
  EXPECT_EQ(recorder.heard[0].scene, "Level4");
  EXPECT_EQ(recorder.heard[1].scene, "MainScreen");
}

TEST_F(SceneFlow, ReceiversOnInactiveEntitiesHearNothing) {
  ASSERT_TRUE(world.LoadScene("Level1"));
  Recorder& awake = Recorder::Add(world, "Awake");
  Recorder& asleep = Recorder::Add(world, "Asleep");
  // Switched off before the request, so it must miss the start notice as well as the loaded one.
  // The awake recorder proves that both were sent.
  asleep.entity().SetActive(false);
  RunChange(SceneId::Level2);
  EXPECT_EQ(awake.heard.size(), 2u);
  EXPECT_TRUE(asleep.heard.empty());
}

TEST_F(SceneFlow, TheMenuSceneBroughtBackStartsAChangeThatRunsToItsEnd) {
  // Back in the menu, its scene holds a helper of its own beside the persistent one. A button
  // bound to that copy asks it for the change, and the load throws the copy away.
  ASSERT_TRUE(world.LoadScene("MainScreen"));
  ASSERT_TRUE(world.LoadScene("Level1"));
  ASSERT_TRUE(world.LoadScene("MainScreen"));
  SceneHelper* copy = nullptr;
  // The persistent helper outlives loads, so the one that is not persistent is the copy belonging
  // to the menu scene.
  for (SceneHelper* helper : world.FindObjectsOfType<SceneHelper>()) {
    if (!helper->entity().persistent()) copy = helper;
  }
  ASSERT_NE(copy, nullptr);
  Recorder& recorder = Recorder::Add(world);
  // The call goes by method name with a string argument, as a button's binding does. The copy must
  // not be touched after this, since the load destroys it; the checks below ask the persistent
  // instance.
  ASSERT_TRUE((MethodCall{copy, "LoadScene", std::string("Level1")}.Invoke()));
  StepSeconds(4);
  EXPECT_EQ(world.activeScene(), "Level1");
  EXPECT_EQ(recorder.heard.size(), 2u);
  EXPECT_EQ(world.FindObjectOfType<LoadingScreen>(), nullptr);
  EXPECT_FALSE(SceneHelper::instance()->loadingScene);
  EXPECT_EQ(GameManager::instance()->gameState, GameState::InGame);
}

TEST_F(SceneFlow, ASecondRequestWhileAChangeRunsIsDropped) {
  ASSERT_TRUE(world.LoadScene("MainScreen"));
  Recorder& recorder = Recorder::Add(world);
  SceneHelper* helper = SceneHelper::instance();
  // Requests are tried at two moments, at once with the same target and half a second in with
  // others, and through both the id and the string overload.
  helper->LoadScene(SceneId::Level3);
  helper->LoadScene(SceneId::Level3);
  StepSeconds(0.5);
  helper->LoadScene(SceneId::Level5);
  helper->LoadScene(std::string("Level6"));
  StepUntil([&] { return !helper->loadingScene; });
  EXPECT_EQ(world.activeScene(), "Level3");
  EXPECT_EQ(Count("_LoadScene Level3"), 1);
  EXPECT_FALSE(Logged("_LoadScene Level5"));
  EXPECT_FALSE(Logged("_LoadScene Level6"));
  EXPECT_EQ(recorder.heard.size(), 2u);
  // Idle again, the next request goes through.
  helper->LoadScene(SceneId::Level5);
  StepUntil([&] { return !helper->loadingScene; });
  EXPECT_EQ(world.activeScene(), "Level5");
}

TEST_F(SceneFlow, AReloadIsNotDroppedWhileAChangeRuns) {
  ASSERT_TRUE(world.LoadScene("Level2"));
  Recorder& recorder = Recorder::Add(world);
  SceneHelper* helper = SceneHelper::instance();
  helper->LoadScene(SceneId::Level3);
  Step(5);
  helper->ReloadScene();
  // One line is for the change to Level3 and one for the reload. Five frames in, the active scene
  // is still Level2, so that is what the reload names.
  EXPECT_EQ(Count("_LoadScene"), 2);
  EXPECT_TRUE(Logged("_LoadScene Level2"));
  // Waits for the screen to go as well as the flag, so that both changes have sent their notices
  // before they are counted: two starts and two loads.
  StepUntil([&] { return !helper->loadingScene && !world.FindObjectOfType<LoadingScreen>(); });
  int starts = 0;
  for (const auto& h : recorder.heard) starts += h.start ? 1 : 0;
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(recorder.heard.size(), 4u);
  EXPECT_FALSE(helper->loadingScene);
}

TEST_F(SceneFlow, AReloadWhenIdleBuildsTheCurrentSceneAfresh) {
  ASSERT_TRUE(world.LoadScene("Level2"));
  // The instance id tells a rebuilt entity from the old one, which has the same path and would
  // otherwise look alike.
  const int before = world.FindByPath("Ground")->GetInstanceID();
  SceneHelper* helper = SceneHelper::instance();
  helper->ReloadScene();
  StepUntil([&] { return !helper->loadingScene; });
  EXPECT_EQ(world.activeScene(), "Level2");
  ASSERT_NE(world.FindByPath("Ground"), nullptr);
  EXPECT_NE(world.FindByPath("Ground")->GetInstanceID(), before);
}

TEST_F(SceneFlow, SceneNamesParseCaseSensitivelyAndUnknownOnesMeanTheMainScreen) {
  struct Case {
    const char* name;
    const char* loads;
  };
  // Level27 is no scene id although higher numbers such as Level30 are, so it falls back to the
  // menu just as wrong case and an empty name do.
  for (const Case& c : {Case{"Level3", "Level3"}, Case{"Level30", "Level30"}, Case{"level3", "MainScreen"},
                        Case{"Level27", "MainScreen"}, Case{"", "MainScreen"}}) {
    // Three of the cases expect the same line for MainScreen, so a line left from an earlier round
    // would satisfy a later one.
    log.clear();
    SceneHelper* helper = SceneHelper::instance();
    helper->LoadScene(std::string(c.name));
    EXPECT_TRUE(Logged(std::string("_LoadScene ") + c.loads)) << c.name;
    StepUntil([&] { return !helper->loadingScene; });
    EXPECT_EQ(world.activeScene(), c.loads) << c.name;
  }
}

TEST_F(SceneFlow, TheCurrentSceneIdFollowsTheActiveScenesName) {
  ASSERT_TRUE(world.LoadScene("Level7"));
  EXPECT_EQ(SceneHelper::instance()->GetCurrentSceneId(), SceneId::Level7);
  EXPECT_EQ(static_cast<int>(SceneHelper::instance()->GetCurrentSceneId()), 7);

  const std::string assets = Assets::Root();
  Assets::SetRoot(std::string(RIFFRUN_TEST_DIR) + "/game/fixtures");
  const bool loaded = world.LoadScene("Workshop");
  // The root is put back before the result is asserted, because a failed assertion leaves the test
  // at once and later loads would look in the fixtures folder.
  Assets::SetRoot(assets);
  ASSERT_TRUE(loaded);
  // Workshop is a real scene with no id of its own, and it counts as the main screen.
  EXPECT_EQ(SceneHelper::instance()->GetCurrentSceneId(), SceneId::MainScreen);
}

TEST_F(SceneFlow, TheLastSceneIsTheEndOfTheLevelsFromLevel1InTheBuildList) {
  // The special levels come after the campaign's last level in the game's own list.
  EXPECT_EQ(SceneHelper::instance()->lastSceneId, SceneId::Level26);
  struct Case {
    std::vector<std::string> scenes;
    SceneId last;
  };
  // In the first list Level1 and Level2 follow on and Level3 is missing, so the answer is Level2,
  // whatever comes later. The second shows that the order of the list does not matter. Without
  // Level1 there is no such run and Level29 is the answer; an empty list gives the main screen.
  for (const Case& c : {Case{{"MainScreen", "Level1", "Level2", "Level4", "Level28"}, SceneId::Level2},
                        Case{{"Level2", "Level1", "MainScreen"}, SceneId::Level2},
                        Case{{"MainScreen", "Level28", "Level29"}, SceneId::Level29},
                        Case{{}, SceneId::MainScreen}}) {
    World other;
    // The list is set before the helper is added, as lastSceneId is read straight after with no
    // frame in between.
    other.SetBuildList(c.scenes);
    Entity& e = other.CreateEntity("Helper");
    EXPECT_EQ(e.AddComponent<SceneHelper>().lastSceneId, c.last) << c.scenes.size();
  }
}

/// The game's end, with a keyboard for the credits.
class Ending : public SceneFlow {
 protected:
  Ending() : input(world.AddSystem<InputSystem>(world, InputSystem::Mode::Live)) {}

  CreditsScreen* Credits() const { return world.FindObjectOfType<CreditsScreen>(); }

  /// A key goes down this frame.
  void PressAKey() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_RETURN;
    input.HandleEvent(e);
    // The release comes before the next step, so the press has to be noticed although the key is
    // already up, and no key stays held afterwards.
    e.type = SDL_KEYUP;
    input.HandleEvent(e);
  }

  InputSystem& input;
};

TEST_F(Ending, TheLastLevelsNextPortalEndsTheGameAndLeavesTheSaveThereForContinue) {
  GameData before;
  before.timePlaying = 600;
  before.playerMoney = 40;
  // Saved before the level loads, so the manager starts from these totals; the money and the 600
  // seconds must turn up again in the save the portal makes.
  GamePersistenceSystem::instance()->SaveGame(before);
  ASSERT_TRUE(world.LoadScene("Level26"));
  GameManager::instance()->deaths = 3;
  Step(70);  // past the manager's second of grace after a load
  ScenePortal* next = nullptr;
  for (ScenePortal* p : world.FindObjectsOfType<ScenePortal>()) {
    if (p->portalType == PortalType::NextLevelPortal) next = p;
  }
  ASSERT_NE(next, nullptr);
  next->OnTriggerBegin(*world.FindWithTag("Player"));
  EXPECT_EQ(next->sceneToLoad, SceneId::MainScreen) << "the portal's own target stays as stored files expect";

  const auto saved = GamePersistenceSystem::instance()->LoadGame();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->currentScene, SceneId::Level26);
  // The stored scene is the last level, not the menu the portal leads to, and no position is kept,
  // so Continue has to place the Guy by the portal.
  EXPECT_FALSE(saved->playerLastPosition);
  EXPECT_EQ(saved->deaths, 3);
  EXPECT_EQ(saved->playerMoney, 40);
  EXPECT_NEAR(saved->timePlaying, 600 + 70 * kFrame, 1e-3);

  ASSERT_GT(StepUntil([&] { return Credits() && Credits()->canvasFade->canvasGroup->alpha == 1; }, 600), 0);
  // 600 seconds saved and 70 frames played make about 601.2 seconds, shown as 10:01.
  EXPECT_EQ(Credits()->playTimeText->text, "Play time  10:01");
  EXPECT_EQ(Credits()->deathsText->text, "Deaths  3");
  PressAKey();
  ASSERT_GT(StepUntil([&] { return !SceneHelper::instance()->loadingScene; }, 600), 0);
  EXPECT_EQ(world.activeScene(), "MainScreen");

  // Continue opens the last level again, the Guy beside the portal he left by.
  MainScreen* menu = world.FindObjectOfType<MainScreen>();
  ASSERT_NE(menu, nullptr);
  menu->ContinueGame();
  // The flag is also clear while no change has begun, so the scene's name is checked along with
  // it.
  ASSERT_GT(StepUntil([&] { return world.activeScene() == "Level26" && !SceneHelper::instance()->loadingScene; }, 900), 0);
  StepSeconds(0.5);
  ScenePortal* exit = nullptr;
  for (ScenePortal* p : world.FindObjectsOfType<ScenePortal>()) {
    if (p->portalType == PortalType::NextLevelPortal) exit = p;
  }
  ASSERT_NE(exit, nullptr);
  const GuyController* guy = GuyController::instance();
  ASSERT_NE(guy, nullptr);
  EXPECT_NEAR(guy->transform().position().x, exit->GetSpawnPosition().x, 0.5f);
}

/// A demo build that ends at Level3.
class ShortBuild : public Ending {
 protected:
  // Set in the constructor, before a test body first asks for the helper that works out its last
  // scene from this list.
  ShortBuild() { world.SetBuildList({"MainScreen", "Level1", "Level2", "Level3"}); }
};

TEST_F(ShortBuild, GoingPastTheLastSceneShowsTheClosingMessageThenTheCreditsUntilAKeyThenTheMenu) {
  ASSERT_TRUE(world.LoadScene("Level3"));
  ASSERT_NE(GuyController::instance(), nullptr);
  EXPECT_EQ(SceneHelper::instance()->lastSceneId, SceneId::Level3);
  Recorder& recorder = Recorder::Add(world);
  SceneHelper* helper = SceneHelper::instance();
  helper->LoadScene(SceneId::Level4);
  std::vector<Seen> seen{Look()};
  const auto credits = [&] { return Credits(); };
  // The closing message alone, long enough to read, and the Guy gone under the cover.
  const int shown = StepUntil([&] { return credits() != nullptr; }, 400);
  // More than 150 frames, 2.5 seconds at 60 fps, must pass before the credits turn up.
  ASSERT_GT(shown, 150);
  EXPECT_TRUE(Look().closingMessage);
  EXPECT_EQ(Look().loadingAlpha, 1);
  EXPECT_EQ(GuyController::instance(), nullptr);
  EXPECT_TRUE(Logged("LoadingScreen: the closing message"));

  // The credits wait, fully shown, for a key.
  Step(240);
  // After four more seconds without a key the credits must still be there, with Level3 still the
  // active scene.
  ASSERT_NE(credits(), nullptr);
  EXPECT_EQ(credits()->canvasFade->canvasGroup->alpha, 1);
  EXPECT_EQ(world.activeScene(), "Level3");
  PressAKey();
  for (int i = 0; i < 400 && helper->loadingScene; ++i) {
    Step();
    seen.push_back(Look());
  }
  EXPECT_FALSE(helper->loadingScene);
  for (const Seen& s : seen) EXPECT_EQ(s.title, "");
  EXPECT_EQ(world.activeScene(), "MainScreen");
  EXPECT_EQ(credits(), nullptr);
  // This way to the menu sends neither notice, unlike an ordinary change, though the log still
  // names the Level4 that was asked for.
  EXPECT_TRUE(recorder.heard.empty());
  EXPECT_EQ(world.FindWithTag("Player"), nullptr);
  EXPECT_EQ(seen.back().loadingAlpha, -1);
  EXPECT_TRUE(Logged("_LoadScene Level4"));
}

TEST_F(ShortBuild, SmallerTargetsFromTheLastSceneTakeTheNormalWay) {
  for (SceneId target : {SceneId::Level2, SceneId::MainScreen}) {
    ASSERT_TRUE(world.LoadScene("Level3"));
    // Each round has a recorder with its own name and removes it at the end, so the count of two
    // covers a single change.
    Recorder& recorder = Recorder::Add(world, "Recorder" + EnumName(target));
    const std::vector<Seen> seen = RunChange(target);
    EXPECT_EQ(world.activeScene(), EnumName(target));
    EXPECT_EQ(recorder.heard.size(), 2u) << EnumName(target);
    for (const Seen& s : seen) EXPECT_FALSE(s.closingMessage) << EnumName(target);
    world.Destroy(recorder.entity());
  }
}

class PortalRun : public GameRunTest {};

TEST_F(PortalRun, APortalTheGuyStopsInWhileTheLevelLoadsTakesHimOnceItIsInPlay) {
  // Back from Level3 into Level2 beside its next-level portal, he walks on into it before play
  // has begun there; stopping inside it, or on through it to the wall beyond.
  struct Case {
    const char* script;
    const char* scene;
  };
  // The first script walks right for 23 frames, from 80 to 103, and stops inside the portal, which
  // takes him back to Level3. The second never lets go, so he passes through to the wall and stays
  // in Level2.
  for (const Case& c : {Case{"0 axis Horizontal -1\n80 axis Horizontal 1\n103 axis Horizontal 0\n", "Level3"},
                        Case{"0 axis Horizontal -1\n80 axis Horizontal 1\n", "Level2"}}) {
    SCOPED_TRACE(c.script);
    const GameRun run = Play(std::string("portal-") + c.scene, "Level3", 320, WriteScratch("portal.txt", c.script));
    // The first case ends in the scene it began in, so without this check a run that never left
    // Level3 would pass.
    ASSERT_NE(run.log.find("scene Level2 at frame"), std::string::npos) << run.log;
    EXPECT_EQ(run.dump["scene"], c.scene);
  }
}

}  // namespace
