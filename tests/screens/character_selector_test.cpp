/*
 * Drives the character selector through its methods in an opened menu and checks what it shows,
 * what it writes to the save and when it goes away. Open stores a chosen GameData and then shows
 * the screen, because the screen reads the save as it opens; Saved reads the record back after a
 * pick or a purchase. Purchases go through a dialog whose buttons are clicked here, and the
 * selector is gone only after a further Step. The last test adds placeholder ads to the world and
 * counts the logged calls over repeated openings.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/platform/PlaceholderAds.h"
#include "engine/ui/RectTransform.h"
#include "game/GameManager.h"
#include "presentation/AudioManager.h"
#include "screens/MenuFixture.h"

using namespace engine;

namespace {

// Tint of a portrait that is neither owned nor free, about 0.635 in each colour channel.
constexpr float kGrey = 162.0f / 255.0f;

class Selection : public MenuTest {
 protected:
  Selection() { OpenMenu(); }

  /// The selector opened in the given mode over a save holding `money` and `owned`.
  CharacterSelectorScreen& Open(bool newGame, int money = 0, std::vector<Character> owned = {},
                                Character selected = Character::Default) {
    // The save must be in place before ShowScreen, which reads it; a change made afterwards is not
    // seen by the open screen.
    GameData data;
    data.playerMoney = money;
    for (Character c : owned) data.charactersUnlocked.Add(static_cast<int>(c));
    data.characterSelected = static_cast<int>(selected);
    saves().SaveGame(data);
    CharacterSelectorScreen* screen = CharacterSelectorScreen::instance();
    EXPECT_NE(screen, nullptr);
    screen->ShowScreen(newGame);
    return *screen;
  }

  /// Browses back to the first character, then on to `character`.
  static void BrowseTo(CharacterSelectorScreen& screen, Character character) {
    while (screen.currentIndex > 0) screen.PrevCharacter();
    // NextCharacter stops at the last entry, so without the bound on i the loop would never end
    // for a character that is not in the list.
    for (std::size_t i = 0; i < screen.characters.size() && screen.currentCharacter.character != character; ++i) {
      screen.NextCharacter();
    }
    // ASSERT returns from this helper only, which must therefore return void; the calling test
    // runs on after a failure.
    ASSERT_EQ(screen.currentCharacter.character, character);
  }

  // Looks the price up in a screen that is already open and leaves it open. An absent character
  // fails the test and yields 0, so the caller can go on.
  static int PriceOf(const CharacterSelectorScreen& screen, Character character) {
    for (const CharacterData& c : screen.characters) {
      if (c.character == character) return c.characterCost;
    }
    ADD_FAILURE() << "no such character";
    return 0;
  }
  /// The template's price of `character`, read from a screen made and thrown away.
  int PriceOf(Character character) {
    // Call this overload before Open, not after: it closes the screen that instance() returns. The
    // Step lets the closed screen go, so that Open starts with a new one.
    CharacterSelectorScreen* screen = CharacterSelectorScreen::instance();
    const int price = PriceOf(*screen, character);
    screen->CloseScreen();
    Step();
    return price;
  }

  GameData Saved() {
    auto data = saves().LoadGame();
    EXPECT_TRUE(data);
    // The default record only keeps a test from reading an empty optional; the missing save has
    // been reported by then.
    return data.value_or(GameData());
  }
};

TEST_F(Selection, TheTemplateOffersAllTwentyCharactersWithPortraitsAndTwoFree) {
  CharacterSelectorScreen& screen = Open(false);
  ASSERT_EQ(screen.characters.size(), 20u);
  for (std::size_t i = 0; i < screen.characters.size(); ++i) {
    const CharacterData& c = screen.characters[i];
    // A character's place in the list equals its enum value, which is also the number the save
    // holds for it.
    EXPECT_EQ(static_cast<std::size_t>(c.character), i);
    EXPECT_TRUE(c.characterSprite) << EnumName(c.character);
    const bool free = c.character == Character::Default || c.character == Character::Astroman;
    EXPECT_EQ(c.characterCost > 0, !free) << EnumName(c.character);
  }
  EXPECT_FALSE(Logged("cannot load"));
}

TEST_F(Selection, OpeningReadsTheSaveShowsTheMoneyAndTheSelectedCharacter) {
  CharacterSelectorScreen& screen = Open(false, 35, {Character::Batman}, Character::Batman);
  EXPECT_EQ(screen.dollarsFromPlayer->text, "you have $35");
  EXPECT_EQ(screen.currentCharacter.character, Character::Batman);
  EXPECT_EQ(screen.characterImage->sprite.path(), "sprites/ragdoll.png#portrait_batman");
  EXPECT_EQ(GameManager::instance()->gameState, GameState::GameOver);
  EXPECT_EQ(GameManager::instance()->deaths, 0) << "opening a menu is no death";
  EXPECT_EQ(AudioManager::instance()->audioSourceMusic->pitch(), 0.5f);
  // The alpha stays at 0 for about a second, so 1.1 seconds is just enough to see the fade begin.
  EXPECT_EQ(screen.canvasFade->canvasGroup->alpha, 0);
  StepSeconds(1.1);
  EXPECT_GT(screen.canvasFade->canvasGroup->alpha, 0) << "fades in after a second";
}

TEST_F(Selection, WithoutASaveOpeningWritesAFreshOne) {
  // Open would write a save first, so the screen is shown directly here.
  saves().DeleteGame();
  CharacterSelectorScreen::instance()->ShowScreen(false);
  EXPECT_EQ(Saved(), GameData());
}

TEST_F(Selection, OwnedAndFreeCharactersShowWhiteAndOthersGreyWithTheirPrice) {
  CharacterSelectorScreen& screen = Open(false, 0, {Character::Astroman});
  struct Case {
    Character character;
    bool tagShown;
    float tint;
    std::string tag;
  };
  // Astroman is free like Default but also owned, and owning alone takes the tag away; both stay
  // white. The text of a hidden tag is not compared.
  const Case cases[] = {
      {Character::Default, true, 1, "Free"},  // free but not bought: tagged so
      {Character::Astroman, false, 1, ""},
      {Character::Arabe, true, kGrey, "X $" + std::to_string(PriceOf(screen, Character::Arabe))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumName(c.character));
    BrowseTo(screen, c.character);
    EXPECT_EQ(Shown(screen.billObject), c.tagShown);
    EXPECT_EQ(Shown(screen.characterCost), c.tagShown);
    if (c.tagShown) {
      EXPECT_EQ(screen.characterCost->text, c.tag);
    }
    EXPECT_EQ(screen.characterImage->color, (Color{c.tint, c.tint, c.tint, 1}));
  }
}

TEST_F(Selection, BrowsingStopsAtBothEnds) {
  CharacterSelectorScreen& screen = Open(false);
  screen.PrevCharacter();
  EXPECT_EQ(screen.currentIndex, 0);
  EXPECT_EQ(screen.currentCharacter.character, Character::Default);
  // 25 presses are six more than the 19 that reach the last of 20 characters. The single step back
  // then lands on index 18, so the surplus presses were not counted.
  for (int i = 0; i < 25; ++i) screen.NextCharacter();
  EXPECT_EQ(screen.currentIndex, 19);
  EXPECT_EQ(screen.currentCharacter.character, Character::Spidey);
  screen.PrevCharacter();
  EXPECT_EQ(screen.currentCharacter.character, Character::Icy);
}

TEST_F(Selection, MoneyEqualToThePriceBuysAndLeavesNothing) {
  const int price = PriceOf(Character::Arabe);
  CharacterSelectorScreen& screen = Open(false, price);
  BrowseTo(screen, Character::Arabe);
  screen.SelectCharacter();
  DialogUI* dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->messageText->text, "Are you sure that you want to buy this character?");
  EXPECT_EQ(dialog->titleText->text, "Error");
  EXPECT_EQ(Saved().playerMoney, price) << "nothing is spent before Ok";
  // The purchase is complete when Click returns: the save is read back without a frame in between.
  dialog->positiveButton->Click();
  const GameData saved = Saved();
  EXPECT_EQ(saved.playerMoney, 0);
  EXPECT_TRUE(saved.charactersUnlocked.Contains(static_cast<int>(Character::Arabe)));
  EXPECT_EQ(saved.characterSelected, static_cast<int>(Character::Arabe));
  EXPECT_EQ(screen.dollarsFromPlayer->text, "you have $" + std::to_string(price)) << "not refreshed";
  Step();
  EXPECT_EQ(Selector(), nullptr) << "a pick while browsing closes the screen";
  StepSeconds(0.5);
  EXPECT_EQ(Dialog(), nullptr);
}

TEST_F(Selection, AnOkAnsweredTwiceWhileTheDialogFadesBuysOnce) {
  // A double click, or Enter pressed twice: the dialog takes presses until it has faded out, and a
  // new game keeps the screen up for a second before Level1.
  const int price = PriceOf(Character::Arabe);
  // Twice the price, so the money would allow a second purchase; one price left over shows that
  // the second Ok spent nothing.
  CharacterSelectorScreen& screen = Open(true, 2 * price);
  BrowseTo(screen, Character::Arabe);
  screen.SelectCharacter();
  DialogUI* dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  dialog->positiveButton->Click();
  Step(2);
  ASSERT_EQ(Dialog(), dialog) << "still fading";
  dialog->positiveButton->Click();
  EXPECT_EQ(Saved().playerMoney, price);
  // The record held by the screen is checked as well, since that record is what the screen writes
  // to the save.
  EXPECT_EQ(screen.gameData->playerMoney, price);
}

TEST_F(Selection, CancelingThePurchaseKeepsEverything) {
  CharacterSelectorScreen& screen = Open(false, 1000);
  BrowseTo(screen, Character::Ninja);
  screen.SelectCharacter();
  ASSERT_NE(Dialog(), nullptr);
  Dialog()->negativeButton->Click();
  StepSeconds(0.5);
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(Saved().playerMoney, 1000);
  EXPECT_TRUE(Saved().charactersUnlocked.empty());
  EXPECT_NE(Selector(), nullptr);
}

TEST_F(Selection, TooLittleMoneyShowsTheErrorAndBuysNothing) {
  const int price = PriceOf(Character::Boy);
  // One dollar short. Together with the test where the money equals the price, this pins the limit
  // at money >= price.
  CharacterSelectorScreen& poorer = Open(false, price - 1);
  BrowseTo(poorer, Character::Boy);
  poorer.SelectCharacter();
  DialogUI* dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->messageText->text, "You Dont Have Enough Money");
  EXPECT_EQ(dialog->titleText->text, "Error");
  EXPECT_FALSE(Shown(dialog->positiveButton));
  EXPECT_FALSE(Shown(dialog->negativeButton));
  EXPECT_TRUE(Shown(dialog->cancelButton));
  EXPECT_EQ(Saved().playerMoney, price - 1);
  dialog->OnCancelButtonClick();
  StepSeconds(0.5);
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_NE(Selector(), nullptr);
}

TEST_F(Selection, AFreeCharacterIsPickedWithoutADialogOwnedOrNot) {
  for (const bool owned : {false, true}) {
    SCOPED_TRACE(owned ? "owned" : "not owned");
    std::vector<Character> unlocked;
    if (owned) unlocked.push_back(Character::Default);
    // Jess is selected beforehand, so finding Default in the save proves that the pick was
    // written.
    CharacterSelectorScreen& screen = Open(false, 0, unlocked, Character::Jess);
    BrowseTo(screen, Character::Default);
    screen.SelectCharacter();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(Saved().characterSelected, static_cast<int>(Character::Default));
    EXPECT_EQ(Saved().charactersUnlocked.size(), owned ? 1 : 0) << "picking is not buying";
    Step();
    EXPECT_EQ(Selector(), nullptr);
  }
}

TEST_F(Selection, APickSavesThenClosesWhileBrowsingOrStartsLevel1ForANewGame) {
  struct Case {
    const char* name;
    bool newGame;
  };
  for (const Case& c : {Case{"browsing", false}, Case{"new game", true}}) {
    SCOPED_TRACE(c.name);
    OpenMenu();
    CharacterSelectorScreen& screen = Open(c.newGame, 0, {Character::Lily}, Character::Default);
    {
      // Changes the save behind the open screen. The screen still holds the record it read on
      // opening, with Level1, and the pick writes that whole record, so Level7 is overwritten.
      GameData elsewhere = Saved();
      elsewhere.currentScene = SceneId::Level7;
      saves().SaveGame(elsewhere);
    }
    StepSeconds(1.5);
    BrowseTo(screen, Character::Lily);
    screen.SelectCharacter();
    EXPECT_EQ(Saved().characterSelected, static_cast<int>(Character::Lily));
    Step();
    if (!c.newGame) {
      EXPECT_EQ(Selector(), nullptr);
      EXPECT_EQ(Saved().currentScene, SceneId::Level1) << "the record opened with the screen is saved";
      EXPECT_FALSE(Logged("_LoadScene"));
      continue;
    }
    EXPECT_EQ(Saved().currentScene, SceneId::Level1);
    EXPECT_NE(Selector(), nullptr);
    const int frames = StepUntil([&] { return Logged("_LoadScene Level1"); }, 300);
    // The Step after the pick used one of the 60 frames of the one-second wait, so 59 remain; the
    // fade-out adds 20 to 22.
    EXPECT_GE(frames, 59 + 20) << "a second and the fade-out";
    EXPECT_LE(frames, 59 + 22);
    Step();
    EXPECT_EQ(Selector(), nullptr);
    ASSERT_GT(StepUntil([&] { return world.activeScene() == "Level1"; }), 0);
    EXPECT_EQ(AudioManager::instance()->audioSourceMusic->pitch(), 1.0f) << "the game is played at the music's pitch";
  }
}

TEST_F(Selection, OnlyBrowsingCanBeClosedWithoutAPick) {
  for (const bool newGame : {false, true}) {
    SCOPED_TRACE(newGame ? "new game" : "browsing");
    CharacterSelectorScreen& screen = Open(newGame);
    EXPECT_EQ(Shown(screen.closeButton), !newGame);
    // Alone, Select stands in the middle under the portrait; beside Close, to its left.
    const float select = screen.selectButton->GetComponent<RectTransform>()->anchoredPosition.x;
    const float close = screen.closeButton->GetComponent<RectTransform>()->anchoredPosition.x;
    if (newGame) {
      EXPECT_FLOAT_EQ(select, 0);
    } else {
      // The two x positions must lie more than 220 units apart: with Select at -150, Close must be
      // beyond 70.
      EXPECT_LT(select + 220, close) << "side by side, apart";
    }
    // Called directly, CloseScreen works in either mode; a new game only lacks the button. The
    // pitch must return from the menu's 0.5 to 1.
    screen.CloseScreen();
    Step();
    EXPECT_EQ(AudioManager::instance()->audioSourceMusic->pitch(), 1.0f);
  }
}

TEST_F(Selection, EveryThirdOpeningBringsAnAdvertisementAndAVideoHoldsTheScreenBack) {
  auto& ads = world.AddSystem<PlaceholderAds>(world);
  // The world owns the system, so the shared pointer gets a deleter that does nothing; the default
  // one would delete an object it does not own.
  Ads::Set(std::shared_ptr<Ads>(&ads, [](Ads*) {}));
  bool sawVideo = false;
  bool sawInterstitial = false;
  // The kind of advertisement depends on the random seed, so twelve seeds are tried and both kinds
  // must turn up at least once.
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    Random::Seed(seed);
    // The counter is static and outlives each screen, so it is set to 0 for every seed to make the
    // third opening the one with the advertisement.
    CharacterSelectorScreen::gameOverCounter = 0;
    for (int opening = 1; opening <= 3; ++opening) {
      // This text is also the start of the rewarded video's line, so the count covers both kinds.
      // Counts build up from opening to opening, hence the differences below.
      const int shown = Count("Ads: show");
      const int videos = Count("Ads: show rewarded video");
      CharacterSelectorScreen& screen = Open(false);
      StepSeconds(1.2);
      EXPECT_EQ(Count("Ads: show") - shown, opening == 3 ? 1 : 0) << "opening " << opening;
      EXPECT_EQ(ads.fullScreenShown(), opening == 3);
      const bool video = Count("Ads: show rewarded video") > videos;
      if (opening == 3 && !video) {
        sawInterstitial = true;
        EXPECT_GT(screen.canvasFade->canvasGroup->alpha, 0) << "an interstitial does not hold the screen";
      }
      if (video) {
        sawVideo = true;
        // After 1.2 seconds the fade would have begun without a video, yet the alpha is still 0.
        EXPECT_EQ(screen.canvasFade->canvasGroup->alpha, 0);
        EXPECT_FALSE(ads.Close()) << "the video plays to its end first";
        StepSeconds(PlaceholderAds::kRewardedSeconds);
        // The end of the playing time is not enough: the fade waits until the video is closed.
        EXPECT_EQ(screen.canvasFade->canvasGroup->alpha, 0);
        EXPECT_TRUE(ads.Close());
        Step(3);
        EXPECT_GT(screen.canvasFade->canvasGroup->alpha, 0) << "the callback fades it in";
      }
      // An interstitial is still up here; left open, it would make fullScreenShown() true at the
      // first opening of the next seed.
      if (ads.fullScreenShown()) ads.Close();
      screen.CloseScreen();
      Step();
    }
    EXPECT_EQ(CharacterSelectorScreen::gameOverCounter, 0);
  }
  EXPECT_TRUE(sawVideo);
  EXPECT_TRUE(sawInterstitial);
}

}  // namespace
