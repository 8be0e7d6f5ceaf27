/*
 * Opens the main menu in a test world, calls the handlers behind its buttons and checks the
 * outcome in what is shown, in the save slot and in the log. Whether a save exists decides if
 * Continue is offered and if New Game asks first, so the slot is prepared before the menu opens
 * where a test depends on it. Once New Game or Continue has gone through, a later press of either,
 * or a late answer to the dialog, must change nothing. Fades, closing dialogs and scene loads take
 * frames, so the tests step the world before they check those results.
 */
#include <gtest/gtest.h>

#include "player/GuyController.h"
#include "screens/MenuFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class Menu : public MenuTest {};

TEST_F(Menu, ContinueIsOfferedOnlyWithASave) {
  struct Case {
    const char* name;
    bool saved;
  };
  for (const Case& c : {Case{"no save", false}, Case{"a save", true}}) {
    SCOPED_TRACE(c.name);
    // Clears the slot on each pass, so that a save from an earlier case cannot decide this one.
    saves().DeleteGame();
    if (c.saved) Save(SceneId::Level3);
    MainScreen& menu = OpenMenu();
    EXPECT_EQ(Shown(menu.continueButton), c.saved);
    EXPECT_TRUE(Shown(menu.newGameButton));
    EXPECT_TRUE(Shown(menu.exitButton));
    EXPECT_EQ(menu.gameData.has_value(), c.saved);
  }
}

TEST_F(Menu, TheFirstStartSignsInTwiceAndPlaysTheMenuMusicAndFadesIn) {
  MainScreen& menu = OpenMenu(0);
  EXPECT_EQ(Count("PlayGames: signed in"), 2) << "once by the services' creation, once by the menu";
  EXPECT_TRUE(PlayServicesController::loginSuccess);
  EXPECT_TRUE(Logged("currentMusic music_menu"));
  EXPECT_EQ(menu.canvasFade->canvasGroup->alpha, 0.05f) << "the first step of the fade";
  // At 0.05 a frame the fade needs 20 frames, a third of a second at 60 frames a second, so half a
  // second is enough to reach 1.
  StepSeconds(0.5);
  EXPECT_EQ(menu.canvasFade->canvasGroup->alpha, 1);
}

TEST_F(Menu, NewGameWithoutASaveGoesStraightToTheSelectorAndStillClearsTheSlot) {
  saves().CheckCurrentSlot();
  // An ofstream creates no folders and fails silently. The slot's folder must exist by now, or the
  // check that the file is gone would pass without a file ever having been there.
  std::ofstream(SlotFolder() + "/fbsDracula.data") << "left over";
  MainScreen& menu = OpenMenu();
  menu.StartNewGame();
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_FALSE(fs::exists(SlotFolder() + "/fbsDracula.data"));
  ASSERT_NE(Selector(), nullptr);
  EXPECT_TRUE(Selector()->startNewGameOnselect);
  EXPECT_FALSE(menu.active);
  EXPECT_FALSE(Shown(menu.exitButton));
}

TEST_F(Menu, NewGameOverASaveAsksFirst) {
  // The 70 marks the old record: it must survive Cancel and be replaced by 0 after Ok.
  Save(SceneId::Level4, 70);
  MainScreen& menu = OpenMenu();
  menu.StartNewGame();
  DialogUI* dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->messageText->text, "If you choose this option, you will lose your progress.");
  EXPECT_EQ(dialog->titleText->text, "New Game");
  EXPECT_EQ(dialog->positiveButtonText->text, "Ok");
  EXPECT_EQ(dialog->negativeButtonText->text, "Cancel");
  EXPECT_TRUE(Shown(dialog->positiveButton)) << "the buttons come after the message";
  EXPECT_TRUE(Shown(dialog->negativeButton));
  EXPECT_EQ(Selector(), nullptr);

  // Cancel leaves everything as it was, and New Game asks again.
  dialog->negativeButton->Click();
  StepSeconds(0.5);
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_TRUE(menu.active);
  EXPECT_TRUE(Shown(menu.continueButton));
  ASSERT_TRUE(saves().LoadGame());
  EXPECT_EQ(saves().LoadGame()->playerMoney, 70);
  EXPECT_EQ(Selector(), nullptr);

  menu.StartNewGame();
  ASSERT_NE(Dialog(), nullptr);
  Dialog()->positiveButton->Click();
  EXPECT_FALSE(menu.active);
  EXPECT_FALSE(Shown(menu.continueButton));
  EXPECT_FALSE(Shown(menu.exitButton));
  ASSERT_NE(Selector(), nullptr);
  EXPECT_TRUE(Selector()->startNewGameOnselect);
  // The selector writes a fresh record at once: the old money is gone.
  ASSERT_TRUE(saves().LoadGame());
  EXPECT_EQ(saves().LoadGame()->playerMoney, 0);
  StepSeconds(0.5);
  EXPECT_EQ(Dialog(), nullptr) << "the Ok handler hides the dialog";
}

TEST_F(Menu, ASecondPressAfterAChoiceWentThroughDoesNothing) {
  struct Case {
    const char* name;
    void (MainScreen::*first)();
  };
  for (const Case& c :
       {Case{"after New Game", &MainScreen::StartNewGame}, Case{"after Continue", &MainScreen::ContinueGame}}) {
    SCOPED_TRACE(c.name);
    // Without a save New Game goes through at once; with one it would stop at the question and no
    // choice would have been made yet.
    saves().DeleteGame();
    MainScreen& menu = OpenMenu();
    (menu.*c.first)();
    // Saved only after the first choice, so that the second presses have something to ask about,
    // to load or to delete if they are not ignored.
    Save(SceneId::Level2);
    menu.StartNewGame();
    menu.ContinueGame();
    EXPECT_EQ(Dialog(), nullptr);
    // Continue takes one second and 20 frames of fade before it loads, so after two seconds a
    // wrongly accepted press would be in the log.
    StepSeconds(2);
    EXPECT_FALSE(Logged("_LoadScene Level2"));
    EXPECT_TRUE(saves().LoadGame()) << "nothing deleted the save";
    if (CharacterSelectorScreen* s = Selector()) s->CloseScreen();
    Step();
  }
}

TEST_F(Menu, ADialogAnsweredAfterContinueWentThroughDeletesNothing) {
  Save(SceneId::Level2);
  MainScreen& menu = OpenMenu();
  menu.StartNewGame();
  DialogUI* dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  // The question stays open while Continue goes through. The Ok that follows comes too late and
  // must neither delete the save nor open the selector.
  menu.ContinueGame();
  dialog->positiveButton->Click();
  EXPECT_TRUE(saves().LoadGame());
  EXPECT_EQ(Selector(), nullptr);
}

TEST_F(Menu, ContinueWaitsASecondAndTheFadeThenPlacesTheGuyAtTheSave) {
  GameData data;
  data.currentScene = SceneId::Level1;
  data.playerLastPosition = VectorSerializable3(-5, 0, 0);
  saves().SaveGame(data);
  MainScreen& menu = OpenMenu();
  menu.ContinueGame();
  EXPECT_FALSE(Shown(menu.newGameButton));
  EXPECT_FALSE(Shown(menu.exitButton));
  EXPECT_TRUE(saves().updatePlayerPosition);
  // The wait ends at 300 frames if the load is never logged. The frames counted here must come to
  // between 80 and 82.
  const int frames = StepUntil([&] { return Logged("_LoadScene Level1"); }, 300);
  // One second, then 20 frames of fade at 0.05 a frame.
  EXPECT_GE(frames, 60 + 20);
  EXPECT_LE(frames, 60 + 20 + 2);
  EXPECT_TRUE(Logged("_FadeOut"));
  EXPECT_EQ(menu.canvasFade->canvasGroup->alpha, 0);
  // The guy is looked up only once Level1 is the active scene, and half a second later, which is
  // why y gets a wider tolerance than x.
  ASSERT_GT(StepUntil([&] { return world.activeScene() == "Level1"; }, 300), 0);
  StepSeconds(0.5);
  GuyController* guy = GuyController::instance();
  ASSERT_NE(guy, nullptr);
  EXPECT_NEAR(guy->entity().transform().position().x, -5, 0.01f);
  EXPECT_NEAR(guy->entity().transform().position().y, 0, 0.05f);
}

TEST_F(Menu, ExitAsksAndYesQuits) {
  MainScreen& menu = OpenMenu();
  menu.ExitGame();
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_EQ(Dialog()->messageText->text, "Do you want to Exit?");
  EXPECT_EQ(Dialog()->titleText->text, "Exit Game");
  EXPECT_EQ(Dialog()->positiveButtonText->text, "Yes");
  EXPECT_EQ(Dialog()->negativeButtonText->text, "No");
  Dialog()->negativeButton->Click();
  StepSeconds(0.5);
  EXPECT_EQ(Dialog(), nullptr);
  // Checked before the second dialog, because a Yes writes this same line to the log.
  EXPECT_FALSE(Logged("quit asked"));
  // Puts the menu in the state that New Game leaves behind once it has gone through.
  menu.active = false;
  menu.ExitGame();
  ASSERT_NE(Dialog(), nullptr) << "exit is not blocked by a choice made";
  Dialog()->positiveButton->Click();
  EXPECT_TRUE(Logged("quit asked"));
}

TEST_F(Menu, TheLeaderboardAndAchievementsButtonsMakeSureTheServicesExist) {
  MainScreen& menu = OpenMenu();
  menu.ShowLeaderboard();
  menu.ShowAchievements();
  EXPECT_NE(world.FindObjectOfType<PlayServicesController>(), nullptr);
  EXPECT_TRUE(Logged("PlayGames: show the leaderboard screen"));
  EXPECT_TRUE(Logged("PlayGames: show the achievements screen"));
}

}  // namespace

namespace {

TEST_F(Menu, ExtrasOpenAPanelWhoseButtonsLoadTheSpecialLevels) {
  MainScreen& menu = OpenMenu();
  ASSERT_TRUE(menu.extrasPanel);
  EXPECT_FALSE(menu.extrasPanel->activeSelf());
  menu.ShowExtras();
  EXPECT_TRUE(menu.extrasPanel->activeSelf());
  menu.HideExtras();
  EXPECT_FALSE(menu.extrasPanel->activeSelf());

  menu.ShowExtras();
  // The button is found by its path in the scene and clicked directly, so this test does not
  // depend on focus or pointer position.
  Entity* coinWalk = world.FindByPath("ExtrasPanel/Box/CoinWalk");
  ASSERT_NE(coinWalk, nullptr);
  coinWalk->GetComponent<Button>()->Click();
  StepSeconds(3);
  EXPECT_EQ(world.activeScene(), "Level29");
}

}  // namespace
