/*
 * Follows GameManager through its life: which state it starts in, how a level change takes it from
 * the menu through loading into play, how its switches and platform settings are answered, and
 * what happens when a second one turns up. Managers come from a scene, from the accessor, or from
 * MakeManager when fields must be set before creation. RunChange drives SceneHelper frame by frame
 * and records the state beside the notifications a Recorder hears, so tests can name the exact
 * frame of a transition.
 */
#include <gtest/gtest.h>

#include <functional>

#include "game/GameFixture.h"
#include "game/GameManager.h"
#include "game/GamePersistenceSystem.h"
#include "player/JoysticksUIController.h"

using namespace engine;

namespace {

class GameStates : public GameTest {
 protected:
  /// A manager configured before its creation hooks run, as a placed instance would be.
  GameManager& MakeManager(const std::function<void(GameManager&)>& configure) {
    Entity& e = world.CreateEntity("PlacedManager");
    // While the entity is off, adding the component does not run its creation hooks; they run at
    // SetActive(true), after configure. The order matters for testMode, for instance, which turns
    // the other switches on at that moment.
    e.SetActive(false);
    auto& manager = e.AddComponent<GameManager>();
    configure(manager);
    e.SetActive(true);
    return manager;
  }

  /// Runs a change to `target` and returns the manager's state at the end of every frame, with
  /// the frames (relative to the request) at which the two notifications arrived.
  struct Change {
    // Entry 0 is the state right after the request, before any step, so entry i is the state i
    // frames later and start and load can serve as indices.
    std::vector<GameState> states;
    // Both stay -1 unless exactly two notifications were heard, so tests that index by them first
    // assert a positive value.
    int start = -1;
    int load = -1;
  };
  Change RunChange(SceneId target, int framesAfter = 90) {
    // Each call adds a recorder of its own with an empty list, so entries 0 and 1 belong to this
    // change even when an earlier recorder is still there.
    Recorder& recorder = Recorder::Add(world);
    const std::uint64_t asked = frame();
    SceneHelper::instance()->LoadScene(target);
    Change change;
    // Looked at without the accessor, which would make the manager persistent on its own.
    auto state = [&] { return world.FindObjectOfType<GameManager>()->gameState; };
    change.states.push_back(state());
    // The limit ends the loop when the second notification never comes; otherwise it stops
    // framesAfter frames after the load.
    while (change.states.size() < 400) {
      Step();
      change.states.push_back(state());
      if (recorder.heard.size() == 2 && frame() - recorder.heard[1].frame >= static_cast<std::uint64_t>(framesAfter)) break;
    }
    if (recorder.heard.size() == 2) {
      change.start = static_cast<int>(recorder.heard[0].frame - asked);
      change.load = static_cast<int>(recorder.heard[1].frame - asked);
    }
    return change;
  }
};

TEST_F(GameStates, AManagerMadeInTheMenuStaysThereThenLoadsAndPlaysOneSecondAfterTheLevelLoads) {
  ASSERT_TRUE(world.LoadScene("MainScreen"));
  GameManager* manager = GameManager::instance();
  EXPECT_EQ(manager->gameState, GameState::InMainScreen);
  Step(30);
  EXPECT_EQ(manager->gameState, GameState::InMainScreen);

  const Change change = RunChange(SceneId::Level1);
  ASSERT_GT(change.start, 0);
  for (int i = 0; i < change.start; ++i) EXPECT_EQ(change.states[i], GameState::InMainScreen) << i;
  for (int i = change.start; i < change.load + 60; ++i) EXPECT_EQ(change.states[i], GameState::Loading) << i;
  // The one second of loading is 60 frames, so play begins at load + 60. The default of 90 frames
  // after the load leaves 31 entries to show that it then holds.
  for (std::size_t i = change.load + 60; i < change.states.size(); ++i) {
    EXPECT_EQ(change.states[i], GameState::InGame) << i;
  }
  EXPECT_EQ(GameManager::instance(), manager);
}

TEST_F(GameStates, TheMenusOwnManagerOutlivesTheFirstLevelChangeUnasked) {
  // Nothing in the menu asks for the manager before New Game; the one placed there is the run's.
  ASSERT_TRUE(world.LoadScene("MainScreen"));
  const Ref<GameManager> placed(world.FindObjectOfType<GameManager>());
  ASSERT_TRUE(placed);
  // 61 frames after the load are just enough for the entry at load + 60 read below.
  const Change change = RunChange(SceneId::Level1, 61);
  ASSERT_TRUE(placed) << "the menu's manager went with the menu";
  EXPECT_EQ(GameManager::instance(), placed.get());
  EXPECT_EQ(world.FindObjectsOfType<GameManager>().size(), 1u);
  ASSERT_GT(change.load, 0);
  EXPECT_EQ(change.states[change.load], GameState::Loading);
  EXPECT_EQ(change.states[change.load + 60], GameState::InGame);
}

TEST_F(GameStates, AManagerMadeInALevelStartsInGame) {
  struct Case {
    const char* scene;
    GameState state;
  };
  for (const Case& c : {Case{"Level3", GameState::InGame}, Case{"Level28", GameState::InGame},
                        Case{"MainScreen", GameState::InMainScreen}}) {
    // Persistent entities outlive a load, and the accessor could then find the previous case's
    // manager instead of this scene's. Clearing the roots first prevents that.
    for (Entity* root : world.Roots()) world.Destroy(*root);
    Step();
    ASSERT_TRUE(world.LoadScene(c.scene));
    GameManager* manager = GameManager::instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->gameState, c.state) << c.scene;
  }
}

TEST_F(GameStates, TestModeTurnsOnEverySwitchAndIsOredIntoTheirAnswers) {
  struct Case {
    bool testMode, easyBoss, rebornBosses, godMode;
    bool bossIsEasy, reborn, god;
  };
  for (const Case& c : {Case{false, false, false, false, false, false, false},
                        Case{true, false, false, false, true, true, true},
                        Case{false, true, false, false, true, false, false},
                        Case{false, false, true, false, false, true, false},
                        Case{false, false, false, true, false, false, true}}) {
    // Managers of earlier cases share this world, so the checks use the returned reference; the
    // accessor might hand out a different one.
    GameManager& m = MakeManager([&](GameManager& g) {
      g.testMode = c.testMode;
      g.easyBoss = c.easyBoss;
      g.rebornBosses = c.rebornBosses;
      g.godMode = c.godMode;
    });
    EXPECT_EQ(m.BossIsEasy(), c.bossIsEasy) << c.testMode << c.easyBoss << c.rebornBosses << c.godMode;
    EXPECT_EQ(m.RebornBosses(), c.reborn);
    EXPECT_EQ(m.IsGodMode(), c.god);
    // No case configures restartInSameScene, so only testMode can make this answer true.
    EXPECT_EQ(m.RestartSameScene(), c.testMode);
    if (c.testMode) {
      EXPECT_TRUE(m.easyBoss && m.rebornBosses && m.godMode && m.restartInSameScene);
      // The fields stay on; clearing the master switch leaves them answering true.
      m.testMode = false;
      EXPECT_TRUE(m.BossIsEasy() && m.RebornBosses() && m.IsGodMode() && m.RestartSameScene());
    }
  }
}

TEST_F(GameStates, RestartSameSceneResumesPlayWhateverItAnswers) {
  struct Case {
    bool restartInSameScene, testMode, answer;
  };
  for (const Case& c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
    GameManager& m = MakeManager([&](GameManager& g) { g.restartInSameScene = c.restartInSameScene; });
    m.testMode = c.testMode;  // after creation, so the field itself stays as configured
    m.GameOver();
    ASSERT_EQ(m.gameState, GameState::GameOver);
    // The call is more than a question: it also takes the manager from GameOver back to InGame,
    // even when the answer is false.
    EXPECT_EQ(m.RestartSameScene(), c.answer);
    EXPECT_EQ(m.gameState, GameState::InGame);
  }
}

TEST_F(GameStates, DeathsCountEachGameOverOfThisRunAndNeverComeFromTheSave) {
  GameData saved;
  saved.deaths = 9;
  // Saved before the level loads, so a manager that took its count from the save would start at 9
  // instead of 0.
  GamePersistenceSystem::instance()->SaveGame(saved);
  ASSERT_TRUE(world.LoadScene("Level2"));
  GameManager* manager = GameManager::instance();
  EXPECT_EQ(manager->deaths, 0);
  for (int i = 1; i <= 3; ++i) {
    manager->GameOver();
    EXPECT_EQ(manager->deaths, i);
    EXPECT_EQ(manager->gameState, GameState::GameOver);
    EXPECT_FALSE(manager->InGameState());
    manager->RestartSameScene();
  }
  // They outlive level changes with the manager.
  SceneHelper::instance()->LoadScene(SceneId::Level3);
  StepSeconds(4);
  ASSERT_EQ(world.activeScene(), "Level3");
  EXPECT_EQ(GameManager::instance()->deaths, 3);
}

TEST_F(GameStates, TheRunningPlatformPicksTheInputOnlyWhenAsked) {
  struct Case {
    RuntimePlatform running;
    PlatformId configured;
    bool follow;
    PlatformId expected;
  };
  // Android and Windows impose their own input; on Linux and macOS the configured one stays, which
  // is why Linux keeps Android here. The last case has follow off, so even a running Android
  // leaves PC in place.
  for (const Case& c : {Case{RuntimePlatform::Android, PlatformId::PC, true, PlatformId::Android},
                        Case{RuntimePlatform::WindowsPlayer, PlatformId::Android, true, PlatformId::PC},
                        Case{RuntimePlatform::WindowsEditor, PlatformId::Android, true, PlatformId::PC},
                        Case{RuntimePlatform::LinuxPlayer, PlatformId::Android, true, PlatformId::Android},
                        Case{RuntimePlatform::OSXPlayer, PlatformId::PC, true, PlatformId::PC},
                        Case{RuntimePlatform::Android, PlatformId::PC, false, PlatformId::PC}}) {
    Platform::Override(c.running);
    GameManager& m = MakeManager([&](GameManager& g) {
      g.platformId = c.configured;
      g.getRuntimePlatform = c.follow;
    });
    EXPECT_EQ(m.GetPlatformId(), c.expected) << EnumName(c.running) << " " << c.follow;
    if (c.follow) {
      EXPECT_EQ(m.runtimePlatform, c.running);
    }
  }
}

TEST_F(GameStates, TouchInputConfiguredOnADesktopMakesTheOverlayOnlyInLevels) {
  ASSERT_TRUE(world.LoadScene("MainScreen"));
  GameManager* manager = GameManager::instance();
  manager->getRuntimePlatform = false;
  manager->platformId = PlatformId::Android;
  // A direct request in the menu must make nothing, whereas the level change below brings the
  // overlay without the test asking again.
  manager->ShowJoysticks();
  Step();
  EXPECT_EQ(world.FindObjectOfType<JoysticksUIController>(true), nullptr);

  RunChange(SceneId::Level1, 1);
  auto* overlay = world.FindObjectOfType<JoysticksUIController>(true);
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->entity().name(), "Joysticks");
  EXPECT_TRUE(overlay->entity().persistent());
  EXPECT_TRUE(overlay->ControlsAreShowing());
  ASSERT_NE(overlay->upButton.get(), nullptr);
  EXPECT_FALSE(overlay->upButton->activeSelf());

  // One overlay for the run, not one per level.
  RunChange(SceneId::Level2, 1);
  EXPECT_EQ(world.FindObjectsOfType<JoysticksUIController>(true).size(), 1u);
}

TEST_F(GameStates, AnAndroidDeviceGetsTheOverlayWithTheManagerOfALevel) {
  Platform::Override(RuntimePlatform::Android);
  ASSERT_TRUE(world.LoadScene("Level4"));
  // There is no SceneHelper change and no ShowJoysticks call here: a manager starting in a level
  // brings the overlay by itself.
  EXPECT_EQ(GameManager::instance()->GetPlatformId(), PlatformId::Android);
  auto* overlay = world.FindObjectOfType<JoysticksUIController>(true);
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(overlay->ControlsAreShowing());
}

TEST_F(GameStates, TheDesktopNeverMakesTheOverlay) {
  ASSERT_TRUE(world.LoadScene("Level4"));
  EXPECT_EQ(GameManager::instance()->GetPlatformId(), PlatformId::PC);
  RunChange(SceneId::Level5, 1);
  GameManager::instance()->ShowJoysticks();
  Step();
  EXPECT_EQ(world.FindObjectOfType<JoysticksUIController>(true), nullptr);
}

TEST_F(GameStates, ASecondManagerInALevelRequestsTheBannerOnceMoreAsItGoes) {
  ASSERT_TRUE(world.LoadScene("MainScreen"));
  GameManager* first = GameManager::instance();
  EXPECT_EQ(Count("Ads: initialise"), 1);
  EXPECT_EQ(Count("Ads: show smart banner at bottom"), 1);
  // Marks the first manager. A copy made in Level3 starts InGame, so finding GameOver afterwards
  // shows that the survivor is the first one with its state untouched.
  first->GameOver();

  log.clear();
  ASSERT_TRUE(world.LoadScene("Level3"));
  // Counted on an emptied log and before any step: the copy makes its requests during the load and
  // is gone one frame later.
  EXPECT_EQ(Count("Ads: initialise"), 1);
  EXPECT_EQ(Count("Ads: show smart banner at bottom"), 1);
  Step();
  const auto managers = world.FindObjectsOfType<GameManager>(true);
  ASSERT_EQ(managers.size(), 1u);
  EXPECT_EQ(managers[0], first);
  EXPECT_EQ(first->gameState, GameState::GameOver);  // the copy's InGame was its own
  EXPECT_EQ(GameManager::instance(), first);
}

}  // namespace
