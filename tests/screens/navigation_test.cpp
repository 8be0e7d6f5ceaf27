/*
 * Checks how keys, scripted axes and the pointer move the focus and press buttons. One fixture
 * drives the real menu with its dialogs, character selector, services screens and advertisements;
 * a second lays out plain buttons at known places and calls the UI system directly; a third builds
 * on the second and adds a dropdown. Most checks identify the focused button by its label, so an
 * order of moves can be read as a list of words. Canvas positions have y going up while pointer
 * and pixel positions have y going down, hence the many 720 - y conversions. Input and focus
 * changes may need a frame to take effect, so steps between an action and its check matter.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/PlaceholderAds.h"
#include "engine/platform/DesktopPlayGames.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RectTransform.h"
#include "game/SceneHelper.h"
#include "screens/MenuFixture.h"

using namespace engine;

namespace {

/// The real menu on a 1280x720 screen, driven by scripted keys.
class Keyboard : public MenuUiTest {
 protected:
  // The world holds the services as a system, while PlayGames::Set wants a shared_ptr. The empty
  // deleter keeps that pointer from destroying an object it does not own, so neither it nor
  // playGames may be used after the world is gone.
  Keyboard() {
    auto& services = world.AddSystem<DesktopPlayGames>(world);
    PlayGames::Set(std::shared_ptr<PlayGames>(&services, [](PlayGames*) {}));
    playGames = &services;
  }
  DesktopPlayGames* playGames = nullptr;
};

// The order is the focus order from top to bottom: a button's index is the number of moves down
// from New Game.
const char* const kMenu[] = {"New Game",     "Continue", "Characters", "Leaderboard",
                             "Achievements", "Exit",     "Extras"};

TEST_F(Keyboard, TheArrowsWalkTheMenuTopToBottomAndStopAtTheEnds) {
  Save();
  OpenMenu();
  Step();
  EXPECT_EQ(FocusedLabel(), "New Game") << "the menu's first button has the focus from the start";
  Push("Vertical", 1);
  EXPECT_EQ(FocusedLabel(), "New Game");
  // Starts at 1 because New Game already has the focus; the press up just before this left it
  // there.
  for (std::size_t i = 1; i < std::size(kMenu); ++i) {
    Push("Vertical", -1);
    EXPECT_EQ(FocusedLabel(), kMenu[i]);
  }
  Push("Vertical", -1);
  EXPECT_EQ(FocusedLabel(), "Extras");
  Push("Horizontal", 1);
  EXPECT_EQ(FocusedLabel(), "Extras") << "nothing lies to the side";
  // Three moves up from Extras, index 6, end at index 3.
  for (int i = 0; i < 3; ++i) Push("Vertical", 1);
  EXPECT_EQ(FocusedLabel(), "Leaderboard");
  EXPECT_TRUE(ui->focused()->focused());
}

// With or without Continue, the column's buttons follow each other at one pitch, with no slot
// left empty.
TEST_F(Keyboard, TheMenuColumnClosesUpWhenContinueIsHidden) {
  for (bool saved : {true, false}) {
    SCOPED_TRACE(saved ? "with a save" : "without a save");
    if (saved) Save();
    MainScreen& menu = OpenMenu();
    EXPECT_EQ(Shown(menu.continueButton), saved);
    std::vector<float> tops;
    // Inactive children are left out, so a hidden Continue adds no position of its own. If its
    // slot stayed empty, the gap after New Game would be twice the others and the comparison of
    // pitches below would fail.
    for (Entity* button : menu.newGameButton->parent()->children()) {
      if (button->activeSelf()) tops.push_back(ui->ScreenRect(*button)->y);
    }
    ASSERT_EQ(tops.size(), saved ? 6u : 5u);
    for (std::size_t i = 1; i < tops.size(); ++i) EXPECT_FLOAT_EQ(tops[i] - tops[i - 1], tops[1] - tops[0]);
    // Leaves the slot empty for the second pass, which expects no save.
    saves().DeleteGame();
  }
}

TEST_F(Keyboard, HoldingADirectionRepeatsAfterAPause) {
  Save();
  OpenMenu();
  // The axis is set to -1 and not released, so it stays held through the steps below. The first
  // move comes at once, without waiting for the delay.
  Play("0 axis Vertical -1", 1);
  EXPECT_EQ(FocusedLabel(), "Continue");
  // Stops 0.05 s short of the delay; the 0.1 s after it ends 0.05 s past it, so exactly one repeat
  // falls in between.
  StepSeconds(UiSystem::kRepeatDelay - 0.05);
  EXPECT_EQ(FocusedLabel(), "Continue");
  StepSeconds(0.1);
  EXPECT_EQ(FocusedLabel(), "Characters");
  StepSeconds(UiSystem::kRepeatInterval);
  EXPECT_EQ(FocusedLabel(), "Leaderboard");
  // Releasing the axis must end the repeats: a full second later the focus has not moved.
  Play("0 axis Vertical 0", 1);
  StepSeconds(1);
  EXPECT_EQ(FocusedLabel(), "Leaderboard");
}

TEST_F(Keyboard, EveryMenuButtonCanBeReachedAndPressed) {
  struct Case {
    const char* button;
    // Evaluated both before and after the press, so it must read the current state and change
    // nothing.
    std::function<bool()> happened;
  };
  const Case cases[] = {
      {"New Game", [&] { return Dialog() && Dialog()->titleText->text == "New Game"; }},
      {"Continue", [&] { return Logged("_LoadScene Level1"); }},
      {"Characters", [&] { return Selector() && !Selector()->startNewGameOnselect; }},
      {"Leaderboard", [&] { return playGames->screen() && playGames->screen()->name() == "Leaderboards"; }},
      {"Achievements", [&] { return playGames->screen() && playGames->screen()->name() == "Achievements"; }},
      {"Exit", [&] { return Dialog() && Dialog()->titleText->text == "Exit Game"; }},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].button);
    Save();
    OpenMenu();
    // The cases stand in menu order, so case i is i moves down from New Game. A new case has to
    // keep to that order.
    for (std::size_t step = 0; step < i; ++step) Push("Vertical", -1);
    ASSERT_EQ(FocusedLabel(), cases[i].button);
    // Catches a result left over from an earlier pass, which would otherwise make the check after
    // the press meaningless.
    EXPECT_FALSE(cases[i].happened());
    // Both actions must press the focused button: Submit is used for cases 0, 2 and 4, and Jump
    // for 1, 3 and 5.
    Tap(i % 2 ? "Jump" : "Submit");
    // Long enough for Continue, which waits a second and then fades for 20 frames before it loads.
    StepSeconds(2.5);
    EXPECT_TRUE(cases[i].happened());
    playGames->CloseScreen();
    if (CharacterSelectorScreen* screen = Selector()) screen->CloseScreen();
    SceneHelper* helper = SceneHelper::instance();
    // Continue starts a scene load. It has to finish before the next pass opens the menu again.
    StepUntil([&] { return !helper->loadingScene; });
  }
}

TEST_F(Keyboard, ADialogKeepsTheFocusAndCancelGivesItBack) {
  Save();
  OpenMenu();
  Tap("Submit");  // New Game over a save: the question
  ASSERT_NE(Dialog(), nullptr);
  StepSeconds(0.3);
  EXPECT_EQ(FocusedLabel(), "Cancel") << "the safe answer first";
  Push("Horizontal", 1);
  EXPECT_EQ(FocusedLabel(), "Ok");
  Push("Vertical", -1);
  EXPECT_EQ(FocusedLabel(), "Ok") << "the menu under the dialog cannot take the focus";
  Push("Vertical", 1);
  EXPECT_EQ(FocusedLabel(), "X") << "the dialog's cancel control";
  // This is the Cancel input, not a click on the button labelled Cancel: the focus is on X at this
  // point.
  Tap("Cancel");
  StepSeconds(0.5);
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_TRUE(saves().LoadGame()) << "Cancel answered the question with no";
  EXPECT_EQ(FocusedLabel(), "New Game") << "back where it was";
}

TEST_F(Keyboard, CancelOnTheMenuAsksToExitAndClosesTheServicesScreens) {
  OpenMenu();
  Tap("Cancel");
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_EQ(Dialog()->titleText->text, "Exit Game");
  // With the exit question open, the same input answers it instead of asking again.
  Tap("Cancel");
  StepSeconds(0.5);
  EXPECT_EQ(Dialog(), nullptr);

  playGames->ShowAchievementsUI();
  // Gives the focus a frame to move from the menu to the new screen.
  Step();
  EXPECT_EQ(FocusedLabel(), "Close");
  Tap("Cancel");
  EXPECT_EQ(playGames->screen(), nullptr);
  EXPECT_TRUE(Logged("PlayGames: close the Achievements screen"));
  EXPECT_EQ(Dialog(), nullptr) << "the Cancel went to the screen, not the menu";
}

/// The texts of a services screen, top to bottom.
std::vector<std::string> Texts(const Entity& screen) {
  std::vector<Text*> texts;
  screen.GetComponentsInChildren(texts);
  std::vector<std::string> out;
  // The strings are copied, so the result stays usable after the screen is closed.
  for (const Text* t : texts) out.push_back(t->text);
  return out;
}

TEST_F(Keyboard, TheServicesScreensListWhatTheProfileHolds) {
  OpenMenu();
  const PlayGamesCatalogue& listing = playGames->catalogue();
  // The catalogue is indexed below, so a wrong size ends the test here.
  ASSERT_EQ(listing.achievements.size(), 4u);
  // Only the second achievement is completed; the first stays locked for comparison.
  playGames->ReportProgress(listing.achievements[1].id, 100, {});
  playGames->ReportScore(12, listing.leaderboards[0].id, {});
  playGames->ShowAchievementsUI();
  ASSERT_NE(playGames->screen(), nullptr);
  const std::vector<std::string> achievements = Texts(*playGames->screen());
  auto has = [](const std::vector<std::string>& texts, const std::string& text) {
    // Compares whole texts. A locked entry carries the suffix "  (locked)", so finding the bare
    // name proves that the entry is unlocked.
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  };
  EXPECT_TRUE(has(achievements, listing.achievements[1].name)) << "unlocked";
  EXPECT_TRUE(has(achievements, listing.achievements[0].name + "  (locked)"));
  EXPECT_TRUE(has(achievements, listing.achievements[0].description));

  // Called while the achievements are still open, to show that the new screen replaces them.
  playGames->ShowLeaderboardUI();
  Step();
  ASSERT_NE(playGames->screen(), nullptr);
  EXPECT_EQ(playGames->screen()->name(), "Leaderboards") << "one screen at a time";
  EXPECT_EQ(world.FindByPath("Achievements"), nullptr);
  const std::vector<std::string> board = Texts(*playGames->screen());
  EXPECT_TRUE(has(board, listing.leaderboards[0].name));
  EXPECT_TRUE(has(board, "#1  Player"));
  EXPECT_TRUE(has(board, "12"));
  ui->focused()->Click();
  EXPECT_EQ(playGames->screen(), nullptr) << "its Close button";
}

TEST_F(Keyboard, TheSelectorIsPlayedWithArrowsAndCancelCloses) {
  OpenMenu();
  // Sets the focus by label, so the test does not depend on where Characters stands in the menu.
  ui->SetFocus(ui->FindButtonByLabel("Characters"));
  Tap("Submit");
  StepSeconds(1.5);
  CharacterSelectorScreen* screen = Selector();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(FocusedLabel(), "Select");
  Push("Vertical", 1);
  EXPECT_EQ(FocusedLabel(), "Previous");
  Push("Horizontal", 1);
  EXPECT_EQ(FocusedLabel(), "Next");
  // The focus stays on Next after a press, so two presses in a row bring the index to 2.
  Tap("Submit");
  Tap("Submit");
  EXPECT_EQ(screen->currentIndex, 2);
  Tap("Cancel");
  Step();
  EXPECT_EQ(Selector(), nullptr);
}

TEST_F(Keyboard, NothingIsTakenWhileAnAdvertisementIsUp) {
  auto& ads = world.AddSystem<PlaceholderAds>(world);
  // Makes the UI ignore input for as long as the advertisement is up. The lambda refers to ads, so
  // it must not be called once that system is gone.
  ui->inputBlocked = [&ads] { return ads.fullScreenShown(); };
  OpenMenu();
  ads.ShowInterstitial();
  Push("Vertical", -1);
  Tap("Submit");
  EXPECT_EQ(FocusedLabel(), "New Game");
  // Without a save, New Game opens the selector at once, so a Submit that got through would show
  // up here.
  EXPECT_EQ(Selector(), nullptr);
  EXPECT_TRUE(ads.fullScreenShown());
  Tap("Cancel");
  EXPECT_FALSE(ads.fullScreenShown());
  // The block ends as the advertisement closes. One more frame shows that the same Cancel is not
  // handed on to the menu.
  Step();
  EXPECT_EQ(Dialog(), nullptr) << "the Cancel that closed the advertisement did not ask to exit";
}

TEST_F(Keyboard, ThePlaceholdersCloseOnCancelOrAClickTheVideoOnlyOnceItPlayed) {
  auto& ads = world.AddSystem<PlaceholderAds>(world);
  ads.ShowInterstitial();
  Step();
  EXPECT_TRUE(ads.fullScreenShown());
  Tap("Cancel");
  EXPECT_FALSE(ads.fullScreenShown());

  // Collects every call, so comparing it with a single true proves that the callback ran once and
  // reported a completed video.
  std::vector<bool> finished;
  ads.ShowRewardedVideo([&](bool completed) { finished.push_back(completed); });
  // A whole click in the middle of the screen: down in frame 0, up in frame 1. It comes before the
  // video has played out, so it must not close it.
  Play("0 pointer 640 360 down\n1 pointer 640 360 up", 2);
  EXPECT_TRUE(ads.fullScreenShown()) << "still playing";
  StepSeconds(PlaceholderAds::kRewardedSeconds);
  EXPECT_TRUE(ads.fullScreenShown()) << "it waits for the player";
  Play("0 pointer 640 360 down\n1 pointer 640 360 up", 2);
  EXPECT_FALSE(ads.fullScreenShown());
  EXPECT_EQ(finished, std::vector<bool>{true});
  EXPECT_TRUE(Logged("Ads: the player closes the rewarded video"));
}

/// Plain canvases of buttons on the 1280x720 screen.
class Focus : public MenuUiTest {
 protected:
  // A canvas with a higher order lies over one with a lower order and can shield its buttons.
  Entity& AddCanvas(int order) {
    Entity& e = world.CreateEntity("Canvas" + std::to_string(order));
    e.AddComponent<Canvas>().sortingOrder = order;
    return e;
  }
  Button& AddButton(Entity& parent, const std::string& label, Vec2 centre) {
    Entity& e = world.CreateEntity(label, &parent);
    auto& rect = e.AddComponent<RectTransform>();
    // With both anchors in the bottom left corner, the position counts from there, y up. A button
    // at {200, 450} spans x 150 to 250 and y 425 to 475.
    rect.anchorMin = rect.anchorMax = {0, 0};
    rect.anchoredPosition = centre;
    rect.sizeDelta = {100, 50};
    e.AddComponent<Image>();
    auto& button = e.AddComponent<Button>();
    Entity& text = world.CreateEntity("Label", &e);
    text.AddComponent<Text>().text = label;
    // The label is captured by value because the listener outlives this call.
    button.onClick.AddListener([this, label] { pressed.push_back(label); });
    return button;
  }
  // The labels of the clicked buttons in the order of the clicks.
  std::vector<std::string> pressed;
};

TEST_F(Focus, MovesGoToTheNearestButtonThatWay) {
  Entity& canvas = AddCanvas(0);
  // A B C
  // D . E
  for (auto [label, x, y] :
       {std::tuple{"A", 200, 500}, {"B", 400, 500}, {"C", 600, 500}, {"D", 200, 300}, {"E", 600, 300}}) {
    AddButton(canvas, label, {static_cast<float>(x), static_cast<float>(y)});
  }
  ASSERT_TRUE(ui->SetFocus(ui->FindButtonByLabel("A")));
  struct Case {
    Vec2 direction;
    const char* to;
  };
  // Each move starts where the last one ended, so the order matters. From C a move right finds
  // nothing and stays; down goes to E, left crosses the gap to D, and up returns to A.
  const Case walk[] = {{{1, 0}, "B"},  {{1, 0}, "C"}, {{1, 0}, "C"}, {{0, -1}, "E"},
                       {{-1, 0}, "D"}, {{0, 1}, "A"}, {{0, 1}, "A"}};
  for (const Case& c : walk) {
    ui->Navigate(c.direction);
    EXPECT_EQ(FocusedLabel(), c.to);
  }
}

TEST_F(Focus, HiddenLockedAndCoveredButtonsAreSkipped) {
  Entity& canvas = AddCanvas(0);
  Button& a = AddButton(canvas, "A", {200, 600});
  Button& b = AddButton(canvas, "B", {200, 450});
  Button& c = AddButton(canvas, "C", {200, 300});
  AddButton(canvas, "D", {200, 150});
  ui->SetFocus(&a);
  // B is visible but locked and C is inactive, so a move down from A has to pass both.
  b.interactable = false;
  c.entity().SetActive(false);
  ui->Navigate({0, -1});
  EXPECT_EQ(FocusedLabel(), "D");
  // A panel on a higher canvas over D, as a dialog's dim is.
  Entity& over = AddCanvas(5);
  Entity& panel = world.CreateEntity("Panel", &over);
  auto& rect = panel.AddComponent<RectTransform>();
  rect.anchorMin = rect.anchorMax = {0, 0};
  rect.anchoredPosition = {200, 150};
  // The panel spans x 50 to 350 and y 0 to 300, which covers all of D and leaves A, from y 575 up,
  // free.
  rect.sizeDelta = {300, 300};
  panel.AddComponent<Image>();
  EXPECT_EQ(FocusedLabel(), "A") << "D is shielded; the focus falls back";
  EXPECT_FALSE(ui->SetFocus(ui->FindButtonByLabel("D")));
}

// Hover and focus on two buttons must not look alike: the pointer's button shows its highlight
// picture, the focused one keeps its own picture inside the ring.
TEST_F(Focus, TheHoveredButtonShowsItsHighlightSpriteAndTheFocusedOneARing) {
  Entity& canvas = AddCanvas(0);
  Button& a = AddButton(canvas, "A", {200, 600});
  Button& b = AddButton(canvas, "B", {200, 450});
  for (Button* button : {&a, &b}) {
    // Assign returns a value only when it fails, so an empty result means that the picture was
    // set.
    ASSERT_FALSE(button->highlightedSprite.Assign("sprites/ui.png#button_hover", world).has_value());
    ASSERT_FALSE(button->GetComponent<Image>()->sprite.Assign("sprites/ui.png#button_normal", world).has_value());
  }
  ui->SetFocus(&b);
  // The pointer rests on A while B keeps the focus, so both marks are on screen at the same time.
  ui->PointerMove({200, 720 - 600});
  world.Render();
  EXPECT_EQ(a.StateFor(true), Button::State::Highlighted);
  EXPECT_EQ(a.GetComponent<Image>()->shownSprite(), a.highlightedSprite.get());
  EXPECT_EQ(b.StateFor(true), Button::State::Normal) << "focus is not a state";
  EXPECT_EQ(b.GetComponent<Image>()->shownSprite(), b.GetComponent<Image>()->sprite.get());
  const auto gold = [](SDL_Color c) { return c.r > 200 && c.g > 150 && c.b < 120; };
  // x 148 lies two pixels left of the buttons' edge at 150, where the ring is drawn and the
  // button's own picture does not reach.
  EXPECT_TRUE(gold(display->PixelAt(148, 720 - 450))) << "the focused button has its ring";
  EXPECT_FALSE(gold(display->PixelAt(148, 720 - 600))) << "the hovered one has none";
  // The pointer is still over A: being disabled wins over being hovered.
  a.interactable = false;
  world.Render();
  EXPECT_EQ(a.StateFor(true), Button::State::Disabled);
  EXPECT_EQ(a.GetComponent<Image>()->shownSprite(), a.GetComponent<Image>()->sprite.get())
      << "no disabled sprite set: the normal one, tinted";
  EXPECT_EQ(a.GetComponent<Image>()->tint(), a.disabledColor);
}

TEST_F(Focus, APressMovesTheFocusSoOnlyOneButtonIsEverFocused) {
  Entity& canvas = AddCanvas(0);
  Button& a = AddButton(canvas, "A", {200, 600});
  Button& b = AddButton(canvas, "B", {200, 450});
  ui->SetFocus(&a);
  // Down and up at B's centre make one click. It both presses B and takes the focus from A.
  ui->PointerEvent({200, 720 - 450}, true);
  ui->PointerEvent({200, 720 - 450}, false);
  EXPECT_EQ(pressed, std::vector<std::string>{"B"});
  EXPECT_EQ(ui->focused(), &b);
  EXPECT_TRUE(b.focused());
  EXPECT_FALSE(a.focused());
}

TEST_F(Focus, TheFocusIsARingAroundTheButton) {
  Entity& canvas = AddCanvas(0);
  Button& a = AddButton(canvas, "A", {200, 600});
  AddButton(canvas, "B", {200, 450});
  // Black, so a gold pixel beside the button cannot come from its face.
  a.GetComponent<Image>()->color = {0, 0, 0, 1};
  ui->SetFocus(&a);
  world.Render();
  // The button spans x 150..250, y 575..625 (canvas units, y up) on a screen of the same size.
  const SDL_Color ring = display->PixelAt(148, 720 - 600);
  EXPECT_GT(ring.r, 200);
  EXPECT_GT(ring.g, 150);
  EXPECT_LT(ring.b, 120);
  const SDL_Color beside = display->PixelAt(148, 720 - 450);
  EXPECT_FALSE(beside.r > 200 && beside.g > 150 && beside.b < 120) << "B has no focus, so no ring";
}

class Dropdowns : public Focus {
 protected:
  // Builds a dropdown 200 by 40 units around {300, 600}, with a plain button below it. The options
  // are set before the listener is added, so changes records only what the tests do.
  Dropdowns() : canvas(AddCanvas(0)) {
    Entity& e = world.CreateEntity("Spawn", &canvas);
    auto& rect = e.AddComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = {0, 0};
    rect.anchoredPosition = {300, 600};
    rect.sizeDelta = {200, 40};
    e.AddComponent<Image>();
    e.AddComponent<Button>();
    Entity& caption = world.CreateEntity("Caption", &e);
    auto& text = caption.AddComponent<Text>();
    dropdown = &e.AddComponent<Dropdown>();
    dropdown->captionText = &text;
    dropdown->SetOptions({"Crate", "Ball", "Plank"});
    // Reads the value from the dropdown itself, so it must already be updated when the event
    // fires.
    dropdown->onValueChanged.AddListener([this] { changes.push_back(dropdown->value); });
    // Under the list when it opens.
    AddButton(canvas, "Below", {300, 540});
    Step();
  }
  Entity& canvas;
  Dropdown* dropdown = nullptr;
  std::vector<int> changes;
};

TEST_F(Dropdowns, APickByPointerSetsTheValueAndCloses) {
  EXPECT_EQ(dropdown->captionText->text, "Crate");
  auto click = [&](Vec2 at) {
    ui->PointerEvent(at, true);
    ui->PointerEvent(at, false);
  };
  click({300, 120});  // the dropdown, in screen pixels
  ASSERT_TRUE(dropdown->isOpen());
  // The second option lies over the "Below" button, and takes the click.
  click({300, 720 - 540});
  EXPECT_FALSE(dropdown->isOpen());
  EXPECT_EQ(dropdown->value, 1);
  EXPECT_EQ(dropdown->captionText->text, "Ball");
  EXPECT_EQ(changes, std::vector<int>{1});
  // The option took the whole click: nothing passed through to the button under the list.
  EXPECT_TRUE(pressed.empty());
  Step();
  click({300, 720 - 540});
  EXPECT_EQ(pressed, std::vector<std::string>{"Below"}) << "closed, the button is reachable again";
}

TEST_F(Dropdowns, TheKeyboardOpensPicksAndCancels) {
  ui->SetFocus(dropdown->GetComponent<Button>());
  Tap("Submit");
  ASSERT_TRUE(dropdown->isOpen());
  EXPECT_EQ(FocusedLabel(), "Crate") << "the current option first";
  Push("Vertical", -1);
  Push("Vertical", -1);
  // From the first of three options two moves reach the last one; the third must neither leave the
  // list nor wrap around.
  Push("Vertical", -1);
  EXPECT_EQ(FocusedLabel(), "Plank") << "kept in the list";
  Tap("Submit");
  EXPECT_FALSE(dropdown->isOpen());
  EXPECT_EQ(dropdown->value, 2);
  // Opens the list again without setting the focus, which shows that the pick gave it back to the
  // dropdown.
  Tap("Submit");
  ASSERT_TRUE(dropdown->isOpen());
  Tap("Cancel");
  EXPECT_FALSE(dropdown->isOpen());
  EXPECT_EQ(dropdown->value, 2);
  // The cancelled second opening adds no entry.
  EXPECT_EQ(changes, std::vector<int>{2});
}

TEST_F(Dropdowns, ValuesAreKeptWithinTheOptions) {
  // With three options the range is 0 to 2, so 7 becomes 2 and -3 becomes 0.
  dropdown->SetValue(7);
  EXPECT_EQ(dropdown->value, 2);
  dropdown->SetValue(-3);
  EXPECT_EQ(dropdown->value, 0);
  // The value is already 0, so this call reports no change.
  dropdown->SetValue(0);
  EXPECT_EQ(changes, (std::vector<int>{2, 0}));
  dropdown->SetOptions({"Only"});
  EXPECT_EQ(dropdown->captionText->text, "Only");
  // An empty list is allowed, but Show then leaves the dropdown closed.
  dropdown->SetOptions({});
  dropdown->Show();
  EXPECT_FALSE(dropdown->isOpen()) << "nothing to list";
  // Left open when the world goes: the list goes with it.
  dropdown->SetOptions({"A", "B"});
  dropdown->Show();
  EXPECT_TRUE(dropdown->isOpen());
}

}  // namespace
