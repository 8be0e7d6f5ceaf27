// Death and level changes in the game's real scenes: where the Guy arrives, what becomes of the
// remains, and the game-over screen's restart and advertisements.
#include <memory>
#include <string>

#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Canvas.h"
#include "game/GameFixture.h"
#include "game/GameManager.h"
#include "game/GamePersistenceSystem.h"
#include "level/BloodSplat.h"
#include "player/GuyController.h"
#include "player/PlayerDeadBody.h"
#include "screens/CanvasFade.h"

using namespace engine;

namespace {

class Flow : public GameTest {
 protected:
  /// Runs a change through the scene helper to its end.
  void Change(SceneId target) {
    SceneHelper* helper = SceneHelper::instance();
    helper->LoadScene(target);
    ASSERT_GT(StepUntil([&] { return !helper->loadingScene; }, 400), 0) << "the change never ended";
  }
  /// Opens `scene` with its Guy held still, so only the game moves him.
  GuyController& Open(const std::string& scene) {
    EXPECT_TRUE(world.LoadScene(scene));
    GuyController* guy = GuyController::instance();
    EXPECT_NE(guy, nullptr) << scene;
    guy->GetComponent<Rigidbody2D>()->SetSimulated(false);
    return *guy;
  }
  static Vec2 At(const Component& c) { return Vec2(c.transform().position()); }
};

struct ArrivalCase {
  const char* name;
  const char* from;
  SceneId to;
  Vec2 arrival;
};
void PrintTo(const ArrivalCase& c, std::ostream* os) { *os << c.name; }

class Arrival : public Flow, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(Arrival, HeIsPlacedAtThePortalLeadingBackWhereHeCameFrom) {
  const ArrivalCase& c = GetParam();
  GuyController& guy = Open(c.from);
  const int id = guy.GetInstanceID();
  Change(c.to);
  GuyController* arrived = GuyController::instance();
  ASSERT_NE(arrived, nullptr);
  EXPECT_EQ(arrived->GetInstanceID(), id) << "the Guy who left arrives; the scene's own Guy goes";
  EXPECT_EQ(At(*arrived), c.arrival);
  EXPECT_FALSE(arrived->isGod);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, Arrival,
    ::testing::Values(
        // The return portal's spawn point (1.5 + 2.5, 3) of the level ahead.
        ArrivalCase{"ForwardToTheReturnPortal", "Level2", SceneId::Level3, {4, 3}},
        // Level2's next-level portal stands at (446, 15) facing left, its spawn point 2.5 before it.
        ArrivalCase{"BackToTheNextLevelPortal", "Level3", SceneId::Level2, {443.5f, 15}},
        ArrivalCase{"IntoLevel1ByNoPortal", "Level5", SceneId::Level1, {-13.97f, 0}},
        ArrivalCase{"ElsewhereByNoPortalHeStaysAside", "Level4", SceneId::Level2, {-10, 0}}),
    [](const auto& p) { return std::string(p.param.name); });

class RemainsAcrossScenes : public Flow {
 protected:
  /// A fresh dead body in the open scene, with its burst given time to splatter.
  PlayerDeadBody& Die(Vec2 at) {
    Entity* e = world.Instantiate("Player/DeadBody", {at, 0});
    EXPECT_NE(e, nullptr);
    StepSeconds(3);
    return *e->GetComponent<PlayerDeadBody>();
  }
  static int Splats(const Entity& body) {
    int n = 0;
    for (Entity* child : body.children()) n += child->GetComponent<BloodSplat>() ? 1 : 0;
    return n;
  }
};

TEST_F(RemainsAcrossScenes, AReloadOfTheSameLevelKeepsTheSplatsFrozenButNotTheParts) {
  Open("Level2");
  PlayerDeadBody& body = Die({30, 4});
  const Ref<Entity> remains(body.entity());
  EXPECT_EQ(body.bodyScene, SceneId::Level2);
  const int splats = Splats(*remains);
  ASSERT_GT(splats, 5);
  std::vector<Ref<Entity>> parts(body.bodyParts.begin(), body.bodyParts.end());
  // A splat still in the air keeps its body and collider until the change.
  Entity& drop = world.CreateEntity("Drop", remains.get());
  drop.AddComponent<Rigidbody2D>().SetGravityScale(0);
  drop.AddComponent<CircleCollider2D>();

  Change(SceneId::Level2);
  ASSERT_TRUE(remains.get());
  EXPECT_TRUE(body.componentRemoved);
  for (const Ref<Entity>& part : parts) EXPECT_FALSE(part.get());
  EXPECT_EQ(Splats(*remains), splats);
  for (Entity* child : remains->children()) {
    EXPECT_EQ(child->GetComponent<Rigidbody2D>(), nullptr);
    EXPECT_EQ(child->GetComponent<Collider2D>(), nullptr);
  }

  // A later death in the same level adds its remains to the earlier ones.
  Die({20, 4});
  EXPECT_EQ(world.FindObjectsOfType<PlayerDeadBody>().size(), 2u);
}

TEST_F(RemainsAcrossScenes, AnotherLevelTakesThemAllAway) {
  Open("Level2");
  const Ref<Entity> first(Die({30, 4}).entity());
  const Ref<Entity> second(Die({20, 4}).entity());
  Change(SceneId::Level3);
  EXPECT_FALSE(first.get());
  EXPECT_FALSE(second.get());
  EXPECT_TRUE(world.FindObjectsOfType<BloodSplat>().empty());
}

/// Advertisements that keep a rewarded video open until the test closes it.
class HeldAds final : public Ads {
 public:
  void Initialize() override {}
  void ShowBanner(BannerSize, BannerPosition) override {}
  void ShowInterstitial() override { ++interstitials; }
  void ShowRewardedVideo(std::function<void(bool)> onFinished) override { open = std::move(onFinished); }
  int interstitials = 0;
  std::function<void(bool)> open;
};

class GameOver : public Flow {
 protected:
  static float Alpha(const GameOverScreen& screen) { return screen.canvasFade->canvasGroup->alpha; }
  bool ScreenUp() const { return world.FindObjectOfType<GameOverScreen>() != nullptr; }
  /// The Guy dies in `scene`; the screen is up once the fade-in has begun.
  GameOverScreen& DieIn(const std::string& scene) {
    GuyController& guy = Open(scene);
    GameManager::instance()->gameState = GameState::InGame;
    guy.TakeDamage(1);
    StepSeconds(1.5);
    GameOverScreen* screen = world.FindObjectOfType<GameOverScreen>();
    EXPECT_NE(screen, nullptr);
    return *screen;
  }
  /// Presses restart and steps until the screen has gone; the Guy then.
  GuyController* Restart(GameOverScreen& screen) {
    screen.RestartGame();
    EXPECT_GT(StepUntil([&] { return !ScreenUp(); }, 400), 0) << "the screen never went";
    return GuyController::instance();
  }
  void Save(SceneId scene, Vec3 position) {
    GameData data;
    data.currentScene = scene;
    data.playerLastPosition = VectorSerializable3(position.x, position.y, position.z);
    GamePersistenceSystem::instance()->SaveGame(data);
  }
};

TEST_F(GameOver, WithoutASaveTheRestartIsLevel1AtMinus15) {
  GuyController* guy = Restart(DieIn("Level2"));
  EXPECT_EQ(world.activeScene(), "Level1");
  ASSERT_NE(guy, nullptr);
  EXPECT_EQ(At(*guy), Vec2(-15, 0));
  EXPECT_EQ(GameManager::instance()->gameState, GameState::InGame);
}

TEST_F(GameOver, TheRestartLoadsTheSavedLevelAndPutsHimAtTheSavedPlace) {
  Save(SceneId::Level3, {21, 5, 0});
  GuyController* guy = Restart(DieIn("Level2"));
  EXPECT_EQ(world.activeScene(), "Level3");
  ASSERT_NE(guy, nullptr);
  EXPECT_EQ(At(*guy), Vec2(21, 5));
}

TEST_F(GameOver, RestartingInTheSameSceneLeavesHimWhereTheSceneStartsHim) {
  Save(SceneId::Level3, {21, 5, 0});
  GameOverScreen& screen = DieIn("Level2");
  GameManager::instance()->restartInSameScene = true;
  GuyController* guy = Restart(screen);
  EXPECT_EQ(world.activeScene(), "Level2");
  ASSERT_NE(guy, nullptr);
  EXPECT_NEAR(At(*guy).x, 4, 0.05f);
}

TEST_F(GameOver, ARewardedVideoHoldsTheScreenBackUntilItEnds) {
  auto ads = std::make_shared<HeldAds>();
  Ads::Set(ads);
  GameOverScreen::gameOverCounter = 2;
  Random::Seed(20);  // draws 1: a video
  GameOverScreen* screen = GameOverScreen::instance();
  screen->ShowScreen();
  StepSeconds(2);
  ASSERT_NE(ads->open, nullptr);
  EXPECT_EQ(Alpha(*screen), 0) << "transparent while the video plays";
  ads->open(false);
  Step(3);
  EXPECT_GT(Alpha(*screen), 0) << "an unfinished video fades it in too";
}

TEST_F(GameOver, AnInterstitialLetsItFadeInAtOnce) {
  auto ads = std::make_shared<HeldAds>();
  Ads::Set(ads);
  GameOverScreen::gameOverCounter = 2;
  Random::Seed(2);  // draws -2: an interstitial
  GameOverScreen* screen = GameOverScreen::instance();
  screen->ShowScreen();
  StepSeconds(1);
  EXPECT_EQ(ads->interstitials, 1);
  Step(3);
  EXPECT_GT(Alpha(*screen), 0);
}

TEST_F(GameOver, EveryThirdShowingBringsAnAdvertisement) {
  auto ads = std::make_shared<HeldAds>();
  Ads::Set(ads);
  for (int show = 1; show <= 6; ++show) {
    GameOverScreen* screen = GameOverScreen::instance();
    const int before = ads->interstitials + (ads->open ? 1 : 0);
    screen->ShowScreen();
    StepSeconds(1.1);
    const int after = ads->interstitials + (ads->open ? 1 : 0);
    EXPECT_EQ(after - before, show % 3 == 0 ? 1 : 0) << "show " << show;
    EXPECT_EQ(GameOverScreen::gameOverCounter, show % 3);
    ads->open = nullptr;
    world.Destroy(screen->entity());
    Step();
  }
}

}  // namespace
