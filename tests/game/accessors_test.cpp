/*
 * Pins down what the static instance() accessors hand out: the manager, scene helper, loading
 * screen and level title are made when there is none to find, whereas the Guy is only looked up.
 * Each test starts in the fresh world of GameTest, and the accessors answer for the world that is
 * current at the time. Where an object goes and is made again, the tests compare instance ids
 * noted beforehand, because the old pointer can no longer be followed.
 */
#include <gtest/gtest.h>

#include "game/GameFixture.h"
#include "game/GameManager.h"
#include "player/GuyController.h"
#include "screens/LoadingScreen.h"

using namespace engine;

namespace {

using Accessors = GameTest;

TEST_F(Accessors, TheManagerIsMadeFromItsTemplateWhenNoSceneHasOne) {
  GameManager* made = GameManager::instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->entity().name(), "GameManager");
  EXPECT_TRUE(made->entity().persistent());
  EXPECT_TRUE(made->getRuntimePlatform);  // as the template sets it
  EXPECT_EQ(GameManager::instance(), made);
  // A new object may be given the old one's address, so comparing pointers after the destroy would
  // prove nothing.
  const int madeId = made->GetInstanceID();

  world.Destroy(made->entity());
  Step();
  GameManager* again = GameManager::instance();
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again->GetInstanceID(), madeId);
}

TEST_F(Accessors, TheManagerIsLookedForOnEveryAccess) {
  ASSERT_TRUE(world.LoadScene("MainScreen"));
  GameManager* menus = GameManager::instance();
  ASSERT_NE(menus, nullptr);
  // Out of sight of the search, it is not handed out although it was the last one found.
  menus->entity().SetActive(false);
  GameManager* made = GameManager::instance();
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, menus);
  EXPECT_EQ(made->entity().name(), "GameManager");
  // Back in sight, the search finds the older one first again.
  menus->entity().SetActive(true);
  EXPECT_EQ(GameManager::instance(), menus);
}

TEST_F(Accessors, TheSceneHelperIsKeptOnceRegistered) {
  SceneHelper* made = SceneHelper::instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->entity().name(), "SceneHelper");
  EXPECT_TRUE(made->entity().persistent());
  ASSERT_TRUE(world.LoadScene("MainScreen"));  // brings a copy of its own
  // Two helpers really are present, so the next check shows a choice between them: the registered
  // one wins, unlike the manager, which is searched for afresh each time.
  EXPECT_EQ(world.FindObjectsOfType<SceneHelper>().size(), 2u);
  EXPECT_EQ(SceneHelper::instance(), made);
}

TEST_F(Accessors, EachWorldKeepsItsOwnServices) {
  GameManager* manager = GameManager::instance();
  SceneHelper* helper = SceneHelper::instance();
  ASSERT_TRUE(manager && helper);
  {
    // Gets the same build list and audio that GameTest gives its own world. The end of the block
    // destroys this world, after which the accessors must answer with the first world's objects
    // again.
    World other;  // current while it lives
    other.SetBuildList(BuildList());
    other.AddSystem<AudioSystem>(other, AudioBackend::None);
    GameManager* theirs = GameManager::instance();
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(&theirs->world(), &other);
    EXPECT_FALSE(theirs->isDestroying()) << "another world's manager is no reason to go";
    ASSERT_NE(SceneHelper::instance(), nullptr);
    EXPECT_EQ(&SceneHelper::instance()->world(), &other);
  }
  EXPECT_EQ(GameManager::instance(), manager);
  EXPECT_EQ(SceneHelper::instance(), helper);
  EXPECT_FALSE(manager->isDestroying());
}

TEST_F(Accessors, TheGuyIsOnlyFoundNeverMade) {
  ASSERT_TRUE(world.LoadScene("MainScreen"));
  // The count is taken before the accessor runs, so a Guy made by the lookup would show as an
  // extra entity.
  const std::size_t entities = world.entities().size();
  EXPECT_EQ(GuyController::instance(), nullptr);
  EXPECT_EQ(world.entities().size(), entities);

  ASSERT_TRUE(world.LoadScene("Level2"));
  GuyController* guy = GuyController::instance();
  ASSERT_NE(guy, nullptr);
  EXPECT_TRUE(guy->entity().CompareTag("Player"));
  EXPECT_TRUE(guy->entity().persistent());

  world.Destroy(guy->entity());
  Step();
  EXPECT_EQ(GuyController::instance(), nullptr);
}

TEST_F(Accessors, TheLoadingScreenIsMadeAfreshAfterItHidItself) {
  LoadingScreen* first = LoadingScreen::instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->entity().name(), "LoadingScreen");
  EXPECT_TRUE(first->entity().persistent());
  EXPECT_EQ(LoadingScreen::instance(), first);
  const int firstId = first->GetInstanceID();

  first->StartSequence(first->HideScreen());
  // The screen has to vanish within the steps allowed; only then must the next access make
  // another.
  ASSERT_GT(StepUntil([&] { return world.FindObjectOfType<LoadingScreen>() == nullptr; }), 0);
  LoadingScreen* second = LoadingScreen::instance();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second->GetInstanceID(), firstId);
  EXPECT_FALSE(second->tobeContinued->activeSelf());
}

TEST_F(Accessors, TheLevelTitleIsMadeAfreshAfterItFadedAway) {
  ASSERT_TRUE(world.LoadScene("Level1"));
  LevelUI* first = LevelUI::instance();
  ASSERT_NE(first, nullptr);
  // Noted before the title shows, because the same id is wanted after the scene change and a
  // different one after the fade.
  const int firstId = first->GetInstanceID();
  first->ShowLevelName();
  // It stays up across a scene change while it shows.
  ASSERT_TRUE(world.LoadScene("Level2"));
  EXPECT_EQ(LevelUI::instance()->GetInstanceID(), firstId);
  ASSERT_GT(StepUntil([&] { return world.FindObjectOfType<LevelUI>() == nullptr; }), 0);
  LevelUI* second = LevelUI::instance();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second->GetInstanceID(), firstId);
}

}  // namespace
