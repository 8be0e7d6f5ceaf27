/*
 * Drives the full-screen overlays in a test world one frame at a time and checks what they log,
 * how opaque they are and what they change in the game. Most title tests call ShowLevelName or
 * ShowScreen on the LevelUI and step until the world holds no LevelUI. Static state links the
 * shows: LevelUI::gameOverCounter decides when an advertisement is due, and the random generator
 * decides its kind, so a test that needs a given kind sets both before the show. The later tests
 * cover the loading screen, the ranking of overlays, sound under the pause, the controls screen
 * and the credits' time format.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>

#include "enemies/bosses/LevelManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/GameFixture.h"
#include "game/GameManager.h"
#include "game/GamePersistenceSystem.h"
#include "presentation/AudioManager.h"
#include "screens/CanvasFade.h"
#include "screens/ControlsScreen.h"
#include "screens/CreditsScreen.h"
#include "screens/LoadingScreen.h"
#include "screens/ModalScreen.h"
#include "screens/Overlay.h"
#include "screens/PauseScreen.h"

using namespace engine;

namespace {

/// Advertisements that keep a rewarded video open until the test closes it.
class HeldAds final : public Ads {
 public:
  void Initialize() override { Log::Info("Ads: initialise"); }
  void ShowBanner(BannerSize, BannerPosition) override { Log::Info("Ads: show smart banner at bottom"); }
  void ShowInterstitial() override { Log::Info("Ads: show interstitial"); }
  void ShowRewardedVideo(std::function<void(bool)> onFinished) override {
    Log::Info("Ads: show rewarded video");
    // Nothing is called back here, so the caller is left waiting until Close, and a test can step
    // frames while the video plays.
    open = std::move(onFinished);
  }
  /// The player closes the video.
  void Close(bool completed) {
    // The callback is taken out and `open` cleared before the call, so a callback that opens
    // another video does not have its new callback wiped. Call this only while a video is open:
    // calling an empty std::function throws std::bad_function_call.
    auto callback = std::move(open);
    open = nullptr;
    callback(completed);
  }
  // Holds the waiting callback; non-null means that a video has been asked for and not yet closed.
  std::function<void(bool)> open;
};

class Screens : public GameTest {
 protected:
  static float Alpha(const LevelUI& title) { return title.canvasFade->canvasGroup->alpha; }
  // A title counts as up for as long as its object exists, even while it is still fully
  // transparent.
  bool TitleUp() const { return world.FindObjectOfType<LevelUI>() != nullptr; }
  /// Shows one level title and steps until it has gone; the frames it stayed.
  int ShowTitleToEnd() {
    LevelUI::instance()->ShowLevelName();
    return StepUntil([&] { return !TitleUp(); });
  }
};

// Seven shows take the counter through 1, 2, 0, 1, 2, 0, 1, so the third and the sixth advertise.
// This relies on the counter being 0 at the start.
TEST_F(Screens, EveryThirdTitleBringsAnAdvertisementAndTheCountStartsOver) {
  for (int show = 1; show <= 7; ++show) {
    // Without this the lines of an earlier show would still be found, and show 4 would seem to
    // advertise because show 3 did.
    log.clear();
    EXPECT_GT(ShowTitleToEnd(), 0);
    // The generator is not seeded here, so either kind of advertisement may come.
    const bool advertised = Logged("Ads: show interstitial") || Logged("Ads: show rewarded video");
    EXPECT_EQ(advertised, show % 3 == 0) << "show " << show;
    EXPECT_EQ(LevelUI::gameOverCounter, show % 3);
  }
}

// Seeds 4 and 20 sit on either side of the boundary: a draw of 0 still gives an interstitial, a
// draw of 1 gives a video.
TEST_F(Screens, TheDrawChoosesAVideoFromOneUpAndAnInterstitialBelow) {
  // Each seed's first draw in [-2, 4) is noted beside it.
  struct Case {
    std::uint64_t seed;
    int draw;
    const char* line;
  };
  for (const Case& c : {Case{2, -2, "Ads: show interstitial"}, Case{4, 0, "Ads: show interstitial"},
                        Case{20, 1, "Ads: show rewarded video"}, Case{5, 3, "Ads: show rewarded video"}}) {
    // Two shows already counted make the next one the third, which advertises and sets the counter
    // back to 0.
    LevelUI::gameOverCounter = 2;
    log.clear();
    // Seeded right before the show, since the draw that picks the advertisement has to be the
    // first one taken from the seed.
    Random::Seed(c.seed);
    ShowTitleToEnd();
    EXPECT_TRUE(Logged(c.line)) << "seed " << c.seed << " draws " << c.draw;
    // Exactly one line, so one kind of advertisement never brings the other along.
    EXPECT_EQ(Count("Ads: show"), 1);
    EXPECT_EQ(LevelUI::gameOverCounter, 0);
  }
}

TEST_F(Screens, TheTitleShowsTheSceneNameAndFadesInASecondLater) {
  ASSERT_TRUE(world.LoadScene("Level9"));
  LevelUI* title = LevelUI::instance();
  title->ShowLevelName();
  EXPECT_EQ(title->text->text, "Level9");
  // The title is still fully transparent after 59 frames and first gains alpha on the 60th, which
  // is one second at 60 frames a second.
  Step(59);
  EXPECT_EQ(Alpha(*title), 0);
  Step();
  EXPECT_GT(Alpha(*title), 0);
}

// The level's own name, when its LevelManager has one, on a strip under the scene's name.
TEST_F(Screens, TheTitleAddsTheLevelsOwnNameBelowWhenItHasOne) {
  for (const std::string name : {"The Docking Bay", ""}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(world.LoadScene("Level9"));
    Step();
    LevelManager* level = world.FindObjectOfType<LevelManager>();
    ASSERT_NE(level, nullptr);
    // Set before ShowLevelName, because the subtitle is expected to be filled in as soon as that
    // call returns.
    level->title = name;
    LevelUI* title = LevelUI::instance();
    title->ShowLevelName();
    EXPECT_EQ(title->text->text, "Level9") << "the scene's name stays";
    EXPECT_EQ(title->subtitle->text, name);
    // An empty name switches the subtitle's whole entity off instead of showing an empty strip.
    EXPECT_EQ(title->subtitle->entity().activeInHierarchy(), !name.empty());
    // The title has to go before the next round, which would otherwise reuse the one still
    // showing.
    StepUntil([&] { return world.FindObjectOfType<LevelUI>() == nullptr; });
  }
}

TEST_F(Screens, ARewardedVideoHoldsTheTitleBackUntilItCloses) {
  // The test keeps its own share of the object, so it can watch `open` and close the video after
  // handing it to Ads.
  auto ads = std::make_shared<HeldAds>();
  Ads::Set(ads);
  LevelUI::gameOverCounter = 2;
  // Seed 20 draws 1 first, the lowest draw that gives a video.
  Random::Seed(20);
  LevelUI* title = LevelUI::instance();
  title->ShowLevelName();
  ASSERT_GT(StepUntil([&] { return ads->open != nullptr; }, 120), 0);
  Step(12);
  EXPECT_EQ(Alpha(*title), 0) << "no fade-in while the video plays";
  ads->Close(false);
  // Read with no frame stepped after Close: the fade-in makes its first progress inside the
  // callback itself. The argument false means that the video was not completed, which does not
  // hold the title back.
  const float started = Alpha(*title);
  EXPECT_GT(started, 0) << "closed early still fades in";
  Step(4);
  EXPECT_GT(Alpha(*title), started);
  EXPECT_GT(StepUntil([&] { return !TitleUp(); }), 0);
}

TEST_F(Screens, TheTitleGoesOnByItselfWhileTheVideoStaysOpen) {
  auto ads = std::make_shared<HeldAds>();
  Ads::Set(ads);
  LevelUI::gameOverCounter = 2;
  // Seed 5 draws 3 first, so this third show asks for a video, which is then left open.
  Random::Seed(5);
  LevelUI::instance()->ShowLevelName();
  EXPECT_GT(StepUntil([&] { return !TitleUp(); }), 0);
  EXPECT_TRUE(Logged("_FadeOut"));
  ASSERT_NE(ads->open, nullptr);
  // The callback now runs with no title left in the world. It must cope with that, and the 60
  // frames after it would reveal a title brought back.
  ads->Close(true);  // long after the screen went away
  Step(60);
  EXPECT_FALSE(TitleUp());
}

TEST_F(Screens, ATitleAskedForWhileOneShowsReusesItAndTheFirstShowsEndClosesIt) {
  // The length of an undisturbed show, in frames, is the yardstick for the overlapping shows
  // below.
  const int alone = ShowTitleToEnd();
  ASSERT_GT(alone, 0);
  // The show just measured counted as one. Without the reset the two below would make three, and
  // the advertisement could change the timing.
  LevelUI::gameOverCounter = 0;

  ASSERT_TRUE(world.LoadScene("Level1"));
  LevelUI* title = LevelUI::instance();
  // The identifier tells whether the same object is still there after the scene load, which a new
  // title with equal text would not show.
  const int id = title->GetInstanceID();
  title->ShowLevelName();
  Step(30);
  ASSERT_TRUE(world.LoadScene("Level2"));
  ASSERT_EQ(LevelUI::instance()->GetInstanceID(), id);
  LevelUI::instance()->ShowLevelName();
  EXPECT_EQ(title->text->text, "Level2");
  EXPECT_EQ(world.FindObjectsOfType<LevelUI>().size(), 1u);
  // 30 frames passed before the second request, so 30 plus the rest equals one plain show: the
  // second request does not extend the first.
  EXPECT_EQ(30 + StepUntil([&] { return !TitleUp(); }), alone);
  EXPECT_EQ(LevelUI::gameOverCounter, 2) << "both shows counted";
  // Leaves time for anything the second show still had under way, which must not bring a title
  // back.
  Step(120);
  EXPECT_FALSE(TitleUp());
}

TEST_F(Screens, TheTitlesGameOverEntrySlowsTheMusicCountsADeathAndShowsTheScreen) {
  ASSERT_TRUE(world.LoadScene("Level6"));
  GameManager* manager = GameManager::instance();
  LevelUI* screen = LevelUI::instance();
  // The game state, the death count and the music's pitch change within this call. The counter
  // does not: it is still 0 afterwards and reaches 1 only while the frames are stepped.
  screen->ShowScreen();
  EXPECT_TRUE(Logged("Ads: initialise"));
  EXPECT_EQ(manager->gameState, GameState::GameOver);
  EXPECT_EQ(manager->deaths, 1);
  EXPECT_FLOAT_EQ(AudioManager::instance()->audioSourceMusic->pitch(), 0.5f);
  EXPECT_EQ(LevelUI::gameOverCounter, 0);
  EXPECT_GT(StepUntil([&] { return !TitleUp(); }), 60);
  EXPECT_EQ(LevelUI::gameOverCounter, 1);
}

// With no save the restart goes to Level1, with a save to the saved level. With restartInSameScene
// it stays in Level6, although the save names Level5.
TEST_F(Screens, TheTitlesRestartLoadsTheSavedLevelOrTheCurrentOne) {
  struct Case {
    std::optional<SceneId> saved;
    bool sameScene;
    const char* loads;
  };
  for (const Case& c : {Case{std::nullopt, false, "Level1"}, Case{SceneId::Level5, false, "Level5"},
                        Case{SceneId::Level5, true, "Level6"}}) {
    ASSERT_TRUE(world.LoadScene("Level6"));
    // Removes the save written by the previous case, so that the case without one really has none.
    GamePersistenceSystem::instance()->DeleteGame();
    if (c.saved) {
      GameData data;
      data.currentScene = *c.saved;
      GamePersistenceSystem::instance()->SaveGame(data);
    }
    GameManager* manager = GameManager::instance();
    manager->restartInSameScene = c.sameScene;
    LevelUI* screen = LevelUI::instance();
    screen->ShowScreen();
    screen->RestartGame();
    EXPECT_EQ(manager->gameState, GameState::InGame);
    EXPECT_FLOAT_EQ(AudioManager::instance()->audioSourceMusic->pitch(), 1);
    ASSERT_TRUE(screen->gameData);
    // gameData holds what was saved even when restartInSameScene makes the restart load another
    // scene.
    EXPECT_EQ(screen->gameData->currentScene, c.saved.value_or(SceneId::Level1));
    if (!c.saved) {
      EXPECT_EQ(screen->gameData->playerLastPosition, VectorSerializable3(-15, 0, 0));
    }
    // Waits for the load and for the title, so the next case starts with neither still running.
    StepUntil([&] { return !SceneHelper::instance()->loadingScene && !TitleUp(); });
    EXPECT_EQ(world.activeScene(), c.loads);
  }
}

TEST_F(Screens, TheLoadingScreenShowsItsClosingMessageOnlyWhenAsked) {
  for (bool last : {true, false}) {
    LoadingScreen* screen = LoadingScreen::instance();
    // Set to the opposite of what is expected, so the check below passes only if ShowScreen sets
    // it itself.
    screen->tobeContinued->SetActive(!last);
    const SequenceHandle shown = screen->StartSequence(screen->ShowScreen(last));
    // Checked before any frame is stepped, so the sequence has to run its first part as soon as it
    // is started.
    EXPECT_EQ(screen->tobeContinued->activeSelf(), last);
    CanvasGroup& group = *screen->canvasFade->canvasGroup;
    Entity& words = *screen->words;
    // The condition is evaluated as the frames go by, so it also serves to check the fade on the
    // way and not only its end.
    EXPECT_GT(StepUntil([&] {
                EXPECT_LE(group.alpha, 1);
                if (words.activeSelf()) {
                  EXPECT_EQ(group.alpha, 1) << "the words wait for an opaque backdrop";
                }
                return !shown.running();
              }),
              1);
    EXPECT_EQ(group.alpha, 1);
    EXPECT_TRUE(words.activeSelf());
    EXPECT_EQ(screen->tobeContinued->activeSelf(), last);

    // The hide sequence ends in the screen's destruction. The Ref turns null then, and `group` may
    // be read only while it is set.
    const Ref<LoadingScreen> ref(screen);
    const SequenceHandle hidden = screen->StartSequence(screen->HideScreen());
    EXPECT_FALSE(words.activeSelf()) << "the words go before the backdrop clears";
    EXPECT_GT(StepUntil([&] {
                if (ref) {
                  EXPECT_GE(group.alpha, 0);
                }
                return !hidden.running();
              }),
              1);
    // The screen may outlast its sequence by a frame; after this step it has to be gone.
    Step();
    EXPECT_EQ(ref.get(), nullptr);
  }
}

// Two overlays, each a canvas with a group: the higher switches the lower's canvas off while its
// group is above zero, never the other way round.
TEST_F(Screens, AnOverlayIsHiddenWhileAHigherOneIsUp) {
  // `shown` is fully opaque in each case, and `stays` says whether its canvas is still enabled
  // beside `other`.
  struct Case {
    OverlayRank shown, other;
    float otherAlpha;
    bool stays;
    bool otherUpWhileTransparent = false;
  };
  // The rows place Hud below LevelTitle, LevelTitle below GameOver, and GameOver below both Dialog
  // and Loading. Equal ranks leave each other alone, an alpha of 0.05 is enough to hide a lower
  // overlay, and upWhileTransparent makes an overlay count even at 0.
  const Case cases[] = {
      {OverlayRank::GameOver, OverlayRank::Loading, 0.05f, false},
      {OverlayRank::GameOver, OverlayRank::Loading, 0, true},
      {OverlayRank::LevelTitle, OverlayRank::GameOver, 1, false},
      {OverlayRank::LevelTitle, OverlayRank::Dialog, 0.5f, false},
      {OverlayRank::Dialog, OverlayRank::GameOver, 1, true},
      {OverlayRank::Loading, OverlayRank::LevelTitle, 1, true},
      {OverlayRank::GameOver, OverlayRank::GameOver, 1, true},
      {OverlayRank::Hud, OverlayRank::LevelTitle, 1, false},
      {OverlayRank::LevelTitle, OverlayRank::Hud, 1, true},
      {OverlayRank::Hud, OverlayRank::LevelTitle, 0, false, true},  // a title about to come in
  };
  const auto make = [&](OverlayRank rank, float alpha, bool upWhileTransparent) -> Entity& {
    Entity& e = world.CreateEntity("Overlay");
    e.AddComponent<Canvas>();
    e.AddComponent<CanvasGroup>().alpha = alpha;
    Overlay& overlay = e.AddComponent<Overlay>();
    overlay.rank = rank;
    overlay.upWhileTransparent = upWhileTransparent;
    return e;
  };
  for (const Case& c : cases) {
    Entity& shown = make(c.shown, 1, false);
    Entity& other = make(c.other, c.otherAlpha, c.otherUpWhileTransparent);
    Step();
    const std::string what = EnumName(c.shown) + " with " + EnumName(c.other);
    EXPECT_EQ(shown.GetComponent<Canvas>()->enabled(), c.stays) << what;
    world.Destroy(other);
    Step(2);
    EXPECT_TRUE(shown.GetComponent<Canvas>()->enabled()) << what << ": back once the other has gone";
    // Both entities are removed before the next case, as a leftover overlay could hide the new
    // ones.
    world.Destroy(shown);
    Step();
  }
}

// A riff strummed or the doll's scan, looping on the Guy's behalf, stands still with the pause
// and goes on with play; held, it is not taken for a loop that ended.
TEST_F(Screens, ThePauseHoldsTheLoopingEffectsUntilPlayGoesOn) {
  Asset<AudioClip> riff;
  riff.Assign("audio/guitar_slow.ogg", world);
  Entity& guy = world.CreateEntity("Guy");
  AudioManager* audio = AudioManager::instance();
  audio->PlaySfx(guy, riff, true);
  ASSERT_EQ(audio->audioLoops.size(), 1u);
  // A Ref and not a plain pointer, so that the test can tell whether the source was destroyed
  // during the pause.
  const Ref<AudioSource> loop = audio->audioLoops[0].audioSource;
  ASSERT_TRUE(loop && loop->isPlaying());

  PauseScreen* pause = modal::Instantiate<PauseScreen>("UI/Screens/PauseScreen");
  ASSERT_NE(pause, nullptr);
  Step();
  EXPECT_FALSE(loop->isPlaying());
  // PurgeSfx clears out loops that have finished. A held one does not report itself as playing
  // either, so isPlaying alone cannot decide what to drop.
  audio->PurgeSfx();
  EXPECT_EQ(audio->audioLoops.size(), 1u);

  pause->Resume();
  Step();
  ASSERT_TRUE(loop);
  EXPECT_TRUE(loop->isPlaying());
}

TEST_F(Screens, AControlsScreenInAWorldWithoutInputSaysSoOnceAndWaitsForNothing) {
  ControlsScreen* screen = ControlsScreen::Open();
  ASSERT_NE(screen, nullptr);
  Step();
  screen->Rebind("Jump");
  // Time for a rebind that was wrongly left waiting for a key to show itself.
  Step(30);
  screen->ResetToDefaults();
  Step();
  // Opening, rebinding and resetting each meet the lack of input, yet the line is logged once in
  // all.
  EXPECT_EQ(Count("ControlsScreen: this world has no input system"), 1);
}

// A sign's panel shown as the Guy walks up, in the middle of a frame: switched off at once under
// the level's title, not only at the end of the frame after, when it would have drawn one.
TEST_F(Screens, AnOverlayComingUpUnderAHigherOneIsOffFromTheStart) {
  Entity& title = world.CreateEntity("Title");
  title.AddComponent<Canvas>();
  title.AddComponent<CanvasGroup>().alpha = 1;
  title.AddComponent<Overlay>().rank = OverlayRank::LevelTitle;
  Entity& panel = world.CreateEntity("Panel");
  // Inactive before its components are added, so the SetActive below is the first time that they
  // become active.
  panel.SetActive(false);
  Canvas& canvas = panel.AddComponent<Canvas>();
  panel.AddComponent<Overlay>().rank = OverlayRank::Hud;
  Step();
  // The second round shows that the check is made at each activation and not only at the first.
  for (int shown = 0; shown < 2; ++shown) {
    panel.SetActive(true);
    // No frame is stepped between the activation and this check, so the canvas has to be off
    // before anything can draw it.
    EXPECT_FALSE(canvas.enabled()) << "shown a " << (shown ? "second" : "first") << " time";
    Step();
    EXPECT_FALSE(canvas.enabled());
    panel.SetActive(false);
    Step();
  }
  // The canvas was last switched off by the title, so with the title gone it has to be enabled
  // again as the panel comes up.
  world.Destroy(title);
  Step();
  panel.SetActive(true);
  EXPECT_TRUE(canvas.enabled()) << "nothing above it";
}

}  // namespace

// Seconds are cut and not rounded, so 59.9 reads 0:59, and hours appear from 3600 on: 36125 is 10
// hours, 2 minutes and 5 seconds. Negative and non-finite times read 0:00 and huge ones stop at
// 99:59:59. Converting such floats to an integer without a check first would be undefined
// behaviour.
TEST(CreditsPlayTime, ReadsAsMinutesOrHoursAndSurvivesADamagedSave) {
  struct Case {
    float seconds;
    const char* text;
  };
  for (const Case& c : {Case{0, "0:00"}, Case{59.9f, "0:59"}, Case{61, "1:01"}, Case{3599, "59:59"},
                        Case{3600, "1:00:00"}, Case{36125, "10:02:05"}, Case{-5, "0:00"},
                        Case{std::numeric_limits<float>::quiet_NaN(), "0:00"},
                        Case{std::numeric_limits<float>::infinity(), "0:00"}, Case{1e12f, "99:59:59"}}) {
    EXPECT_EQ(CreditsScreen::FormatPlayTime(c.seconds), c.text) << c.seconds;
  }
}
