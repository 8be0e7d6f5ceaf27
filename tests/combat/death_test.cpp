// The Guy's death on real physics: what an accepted hit does, what protects him, and the real
// spikes.
#include <string>

#include "engine/core/World.h"
#include "game/GameManager.h"
#include "level/BloodSplat.h"
#include "player/GuyFixture.h"
#include "player/PlayerDeadBody.h"
#include "presentation/AudioManager.h"
#include "screens/GameOverScreen.h"

using namespace engine;

namespace {

class Death : public GuyTest {
 protected:
  // The counter is static, so it carries over between tests. Every third showing of the screen
  // brings an advertisement; starting from 0 keeps the first death of a test free of one.
  Death() { GameOverScreen::gameOverCounter = 0; }

  GameManager& Manager() const { return *GameManager::instance(); }
  /// The Guy on the floor with the game under way.
  void Ready() {
    Spawn({0, kFloorTop});
    // Hits count while the game is under way; in the Loading, GameOver and InMainScreen states he
    // ignores them.
    Manager().gameState = GameState::InGame;
    deadBody = guy->damagePrefab.get();
    ASSERT_NE(deadBody, nullptr);
    ASSERT_FALSE(deadBody->activeSelf());
  }
  // The loops are listed under their owner's instance id as text, so his id is converted before
  // the comparison. An entry without a source counts as silent.
  bool LoopPlays() const {
    const std::string owner = std::to_string(guy->entity().GetInstanceID());
    for (const AudioLoopData& loop : AudioManager::instance()->audioLoops) {
      if (loop.instanceId == owner && loop.audioSource && loop.audioSource->isPlaying()) return true;
    }
    return false;
  }
  int LiveBodies() const { return static_cast<int>(world.FindObjectsOfType<PlayerDeadBody>().size()); }

  Entity* deadBody = nullptr;
};

TEST_F(Death, AnAcceptedHitLeavesTheBodyCountsTheDeathAndRemovesHim) {
  Ready();
  // Strumming fast: a loop plays for him.
  for (int i = 0; i < 2; ++i) {
    Key(SDL_SCANCODE_X, true);
    Step();
    Key(SDL_SCANCODE_X, false);
    Step(5);
  }
  ASSERT_TRUE(LoopPlays());
  // A Ref reads null once its entity is gone, so it can still be asked about him after the step
  // that removes him.
  const Ref<Entity> him(guy->entity());
  const Vec3 at = deadBody->transform().position();

  guy->TakeDamage(250);  // any amount
  EXPECT_TRUE(guy->playerIsDead);
  EXPECT_FALSE(LoopPlays());
  // The hit only marks him for destruction. He exists until the next step, which is why his fields
  // can still be read here.
  EXPECT_TRUE(him->isDestroying());
  EXPECT_TRUE(deadBody->activeInHierarchy());
  // With no parent the body is not destroyed along with him.
  EXPECT_EQ(deadBody->parent(), nullptr);
  EXPECT_TRUE(deadBody->persistent());
  EXPECT_EQ(deadBody->transform().position(), at);
  EXPECT_EQ(Manager().gameState, GameState::GameOver);
  EXPECT_EQ(Manager().deaths, 1);
  EXPECT_NE(world.FindObjectOfType<GameOverScreen>(), nullptr);

  Step();
  EXPECT_FALSE(him.get());
  EXPECT_EQ(GuyController::instance(), nullptr);
  EXPECT_EQ(LiveBodies(), 1) << "the body outlives him";
}

enum class Guard { GodMode, Loading, GameOverState, MainScreen, LevelChange };
struct GuardCase {
  const char* name;
  Guard guard;
};
void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }

class Protected : public Death, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(Protected, HeIgnoresTheHit) {
  // Ready leaves him open to a hit, so the one guard set below is what stops it.
  Ready();
  switch (GetParam().guard) {
    case Guard::GodMode: guy->godMode = true; break;
    case Guard::Loading: Manager().gameState = GameState::Loading; break;
    case Guard::GameOverState: Manager().gameState = GameState::GameOver; break;
    case Guard::MainScreen: Manager().gameState = GameState::InMainScreen; break;
    case Guard::LevelChange: guy->OnStartLoadNewLevel(); break;
  }
  const Ref<Entity> him(guy->entity());
  guy->TakeDamage(1);
  // A pending destruction is carried out in this step. Without it the Ref would still find him
  // even if the hit had killed him.
  Step();
  EXPECT_TRUE(him.get());
  EXPECT_FALSE(guy->playerIsDead);
  EXPECT_FALSE(deadBody->activeSelf());
  EXPECT_EQ(Manager().deaths, 0);
  EXPECT_EQ(world.FindObjectOfType<GameOverScreen>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Guards, Protected,
                         ::testing::Values(GuardCase{"GodMode", Guard::GodMode}, GuardCase{"Loading", Guard::Loading},
                                           GuardCase{"GameOver", Guard::GameOverState},
                                           GuardCase{"InMainScreen", Guard::MainScreen},
                                           GuardCase{"DuringALevelChange", Guard::LevelChange}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Death, TheLevelChangeProtectionEndsWhenTheNewLevelHasLoaded) {
  Ready();
  guy->OnStartLoadNewLevel();
  EXPECT_EQ(guy->transform().position(), Vec3(-10, 0, 0));
  guy->OnLoadNewLevel();
  guy->TakeDamage(1);
  EXPECT_TRUE(guy->playerIsDead);
}

TEST_F(Death, ASecondHitInTheSameFrameChangesNothing) {
  Ready();
  guy->TakeDamage(1);
  // No step lies between the hits, so he is already marked for destruction but still there to be
  // called.
  guy->TakeDamage(1);
  EXPECT_EQ(Manager().deaths, 1);
  Step();
  EXPECT_EQ(world.FindObjectsOfType<GameOverScreen>().size(), 1u);
  EXPECT_EQ(LiveBodies(), 1);
}

TEST_F(Death, RidingAPlatformHeLeavesItAndItStays) {
  Ready();
  Entity& platform = world.CreateEntity("Platform");
  platform.transform().SetPosition({0, 0.5f, 0});
  guy->entity().SetParent(&platform);
  guy->TakeDamage(1);
  // He is off the platform as soon as he is hit, before the step that removes him.
  EXPECT_EQ(guy->entity().parent(), nullptr);
  Step();
  EXPECT_TRUE(platform.children().empty());
  EXPECT_FALSE(platform.isDestroying());
}

TEST_F(Death, WalkingIntoTheSpikesKillsHimAndTheBloodSettlesAroundThem) {
  Ready();
  world.Instantiate("Level/Spikes", {4, kFloorTop, 0});
  Steer(1);
  // He walks right from x 0 towards the spikes at x 4 and has 120 frames to die on them.
  ASSERT_GT(StepUntil([&] { return Manager().deaths == 1; }, 120), 0);
  Steer(0);
  const Ref<Entity> remains(deadBody);
  StepSeconds(3);
  ASSERT_TRUE(remains.get());
  int onFloor = 0;
  for (Entity* child : remains->children()) {
    // Children that are not splats are passed over; the checks below hold for splats alone.
    if (!child->GetComponent<BloodSplat>()) continue;
    ++onFloor;
    EXPECT_EQ(child->GetComponent<Rigidbody2D>(), nullptr) << "a settled splat has no body";
    const Vec3 p = child->transform().position();
    EXPECT_NEAR(p.y, kFloorTop, 0.15f);
    // The range reaches 1.5 to either side of the spikes' position at x 4.
    EXPECT_FALSE(p.x > 2.5f && p.x < 5.5f) << "none stays on the spikes, x " << p.x;
  }
  // Without a minimum the loop would also pass with no splats to check.
  EXPECT_GT(onFloor, 5);
}

}  // namespace
