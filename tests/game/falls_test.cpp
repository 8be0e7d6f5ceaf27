// Nothing falls for ever: a body far below the level is removed, and the Guy dies once in play.
#include <gtest/gtest.h>

#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/FallGuard.h"
#include "game/GameFixture.h"
#include "game/GameManager.h"
#include "player/GuyController.h"
#include "support/GameRun.h"

using namespace engine;

namespace {

class Falls : public GameTest {
 protected:
  // Waits up to 300 steps for play to begin. A constructor cannot use gtest's fatal assertions, so
  // the load is only expected here and the first test asserts the state itself.
  Falls() {
    EXPECT_TRUE(world.LoadScene("Level1"));
    manager = GameManager::instance();
    StepUntil([&] { return manager->gameState == GameState::InGame; }, 300);
  }
  Entity& Crate(Vec2 at) {
    Entity& e = world.CreateEntity("Crate");
    e.transform().SetPosition({at, 0});
    e.AddComponent<Rigidbody2D>();
    e.AddComponent<BoxCollider2D>();
    return e;
  }
  GameManager* manager = nullptr;
};

TEST_F(Falls, ABodyFarBelowTheLevelIsRemovedAndOneNearItStays) {
  ASSERT_EQ(manager->gameState, GameState::InGame);
  Ref<Entity> far(Crate({0, -5000}));
  Ref<Entity> near(Crate({0, 5}));
  // One frame more than the guard's interval, so that one of its checks falls within these steps
  // wherever the interval stands at the start.
  Step(FallGuard::kInterval + 1);
  EXPECT_FALSE(far);
  EXPECT_TRUE(near);
  // Only the first digits of the height are matched, because the crate goes on falling from -5000
  // until it is removed: -5012.5 would match too.
  EXPECT_TRUE(Logged("Crate fell out of the level at (0.000000, -50"));
}

TEST_F(Falls, TheGuyFarBelowTheLevelDiesInPlay) {
  GuyController* guy = GuyController::instance();
  ASSERT_NE(guy, nullptr);
  Ref<Entity> body(guy->entity());
  guy->transform().SetPosition({0, -5000, 0});
  Step(FallGuard::kInterval + 1);
  EXPECT_TRUE(Logged("fell out of the level at (0.000000, -50"));
  EXPECT_TRUE(Logged("and dies"));
  EXPECT_FALSE(body);
}

// He once kept falling below the menu, persistent, until the physics stopped the game hours
// later.
class ReturnToTheMenu : public GameRunTest {};

TEST_F(ReturnToTheMenu, TheGuyWhoWalksBackThroughLevel1sFirstPortalIsGone) {
  // The script holds the horizontal axis at -1 from the start, which walks the Guy left.
  const GameRun run = Play("back", "Level1", 1200, WriteScratch("left.txt", "0 axis Horizontal -1\n"));
  ASSERT_FALSE(run.dump.is_discarded()) << run.log;
  EXPECT_EQ(run.dump["scene"], "MainScreen");
  EXPECT_NE(run.log.find("scene MainScreen at frame"), std::string::npos);
  // Entity here looks a name up in the dump and gives null when it is not there; it is not the
  // engine's type.
  EXPECT_EQ(Entity(run.dump, "Guy"), nullptr);
}

}  // namespace
