// The Guy riding a launcher's missile as it turns nose down and dives into the floor, where it bursts.
#include <gtest/gtest.h>

#include <algorithm>

#include "GuyFixture.h"
#include "level/LevelFixture.h"
#include "level/MisilePlatform.h"

using namespace engine;

namespace {

class MissileRide : public GuyTest {
 protected:
  MissileRide() { SetGameState(GameState::InGame); }
};

TEST_F(MissileRide, WhereverHeStandsTheDiveNeverTakesHimIntoTheFloor) {
  struct Case {
    float facing;
    float stand;  // his place along the missile, towards its nose
  };
  for (const Case& c : {Case{0, 0.55f}, Case{0, 0}, Case{0, -0.55f}, Case{180, 0.55f}, Case{180, -0.55f}}) {
    SCOPED_TRACE(testing::Message() << "facing " << c.facing << ", standing at " << c.stand);
    const float ahead = c.facing == 0 ? 1.0f : -1.0f;
    // High enough to dive a few frames before it bursts on the floor; a rider swung about its
    // middle would drop at the turn.
    Entity* missile = world.Instantiate("Level/Missile", {0, 2, 0}, {0, c.facing, 0});
    ASSERT_NE(missile, nullptr);
    const Ref<Entity> flying(*missile);
    Spawn({ahead * c.stand, 2.4f}, 0);
    for (int i = 0; i < 60 && guy->entity().parent() != missile; ++i) Step();
    ASSERT_EQ(guy->entity().parent(), missile) << "he landed on it";
    constexpr float kSpeed = 12;
    missile->GetComponent<MisilePlatform>()->SetDirection({ahead * kSpeed, 0});
    float before = Feet().y;
    for (int i = 0; i < 60 && missile->transform().eulerAngles().z == 0; ++i) {
      before = Feet().y;
      Step();
    }
    ASSERT_NE(missile->transform().eulerAngles().z, 0) << "it turned nose down";
    EXPECT_GE(Feet().y, before - 1e-3f) << "the turn took him down";
    EXPECT_EQ(guy->entity().parent(), missile) << "he dives with it";
    float lowest = Feet().y;
    for (int i = 0; i < 90; ++i) {
      Step();
      lowest = std::min(lowest, Feet().y);
    }
    // Carried down, he may sink by one frame of the dive before the floor pushes him out.
    EXPECT_GT(lowest, kFloorTop - kSpeed / 60 - 0.05f);
    EXPECT_NEAR(Feet().y, kFloorTop, 0.05f) << "he stands on the floor once the missile has burst on it";
    EXPECT_EQ(guy->entity().parent(), nullptr);
    EXPECT_FALSE(flying) << "it burst on the floor";
    world.Destroy(guy->entity());
    if (flying) world.Destroy(*flying);
    Step();
  }
}

}  // namespace
