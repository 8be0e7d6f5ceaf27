/*
 * Checks how solid tiles turn into outlines and how those outlines behave as colliders.
 * TileOutlines is tested on its own by corner count and signed area; the physics tests then slide
 * a box over merged rows and probe a small map with queries. Cells are merged into loops so that
 * no inner edges remain for a body to catch on. Changed tiles reach the collider only when it is
 * rebuilt.
 */
#include "engine/render/Tilemap.h"

#include <gtest/gtest.h>

#include "engine/core/Assets.h"
#include "engine/physics/PhysicsFixture.h"

using namespace engine;

namespace {

// Shoelace formula: half the sum of the cross products of neighbouring corners. Counterclockwise
// loops come out positive and clockwise ones negative, which tells outlines from holes.
float Area(const std::vector<Vec2>& loop) {
  float a = 0;
  for (std::size_t i = 0; i < loop.size(); ++i) {
    // The modulo joins the last corner to the first and so closes the loop.
    const Vec2 p = loop[i], q = loop[(i + 1) % loop.size()];
    a += p.x * q.y - p.y * q.x;
  }
  return a / 2;
}

struct OutlineCase {
  const char* name;
  // -1 is an empty cell; 0 and above are solid, whichever tile they show.
  std::vector<std::vector<int>> rows;                // top row first
  std::vector<std::pair<std::size_t, float>> loops;  // corners and signed area of each
};

class Outlines : public PhysicsTest, public ::testing::WithParamInterface<OutlineCase> {};

TEST_P(Outlines, MergeCellsIntoLoops) {
  Entity& e = world.CreateEntity("Map");
  auto& map = e.AddComponent<Tilemap>();
  map.rows = GetParam().rows;
  const auto loops = TileOutlines(map);
  ASSERT_EQ(loops.size(), GetParam().loops.size());
  for (std::size_t i = 0; i < loops.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(loops[i].size(), GetParam().loops[i].first);
    EXPECT_FLOAT_EQ(Area(loops[i]), GetParam().loops[i].second);
  }
}

// Row joins five different tiles into one 5 x 1 rectangle. Cells in Diagonal meet only at a corner
// and stay two loops. Ring gives an outer loop of 9 and a hole of -1, which adds up to its 8 solid
// cells. Loops are compared by index, so their order counts too.
INSTANTIATE_TEST_SUITE_P(
    Maps, Outlines,
    ::testing::Values(OutlineCase{"Row", {{0, 1, 2, 3, 4}}, {{4, 5}}},
                      OutlineCase{"Step", {{-1, 0}, {0, 0}}, {{6, 3}}},
                      OutlineCase{"Diagonal", {{-1, 0}, {0, -1}}, {{4, 1}, {4, 1}}},
                      OutlineCase{"Ring", {{0, 0, 0}, {0, -1, 0}, {0, 0, 0}}, {{4, 9}, {4, -1}}},
                      OutlineCase{"Empty", {{-1, -1}}, {}}),
    [](const ::testing::TestParamInfo<OutlineCase>& param) {
      return std::string(param.param.name);
    });

TEST_F(PhysicsTest, BoxSlidesAlongARowOfTilesWithoutSnagging) {
  const std::string saved = Assets::Root();
  Assets::SetRoot(std::string(RIFFRUN_TEST_DIR) + "/engine/physics/fixtures");
  // Two maps side by side, so the run also crosses the seam between them.
  for (float x : {0.0f, 20.0f}) {
    Entity& floor = world.CreateEntity("Floor");
    // Each map is 20 cells wide, so the second begins where the first ends. At y = -1 the tops are
    // at 0.
    floor.transform().SetLocalPosition({x, -1, 0});
    auto& map = floor.AddComponent<Tilemap>();
    map.rows = {std::vector<int>(20, 0)};
    floor.AddComponent<TilemapCollider2D>();
  }
  Entity& box = Box("Box", {1, 0.5f}, {1, 1});
  // Without rotation, a catch on an edge shows up as lost speed or a hop and not as tipping.
  Body(box).SetFreezeRotation(true);
  EXPECT_FALSE(box.GetComponent<Collider2D>()->sharedMaterial.Assign("physics/Slick.json", world));
  Assets::SetRoot(saved);
  StepSeconds(0.5);
  Body(box).SetVelocity({6, 0});
  // The box rests at about 0.5, so the first step replaces both starting heights.
  float slowest = 6, highest = 0, lowest = 1;
  // The step count is only a cap, so a box that got stuck still ends the loop and fails the check
  // below.
  for (int i = 0; i < 420 && Pos(box).x < 38; ++i) {
    Step();
    slowest = std::min(slowest, Body(box).velocity().x);
    highest = std::max(highest, Pos(box).y);
    lowest = std::min(lowest, Pos(box).y);
  }
  EXPECT_GT(Pos(box).x, 37);
  EXPECT_NEAR(slowest, 6, 1e-3f);
  EXPECT_LT(highest - lowest, 0.01f);
}

TEST_F(PhysicsTest, TilemapColliderFollowsCellSizeAndReportsAMissingMap) {
  Entity& floor = world.CreateEntity("Floor");
  floor.transform().SetLocalPosition({2, 3, 0});
  auto& map = floor.AddComponent<Tilemap>();
  map.cellSize = 0.5f;
  map.rows = {{0, -1, 0}, {0, 0, 0}};
  auto& collider = floor.AddComponent<TilemapCollider2D>();
  // Bounds include Box2D's skin of 0.01 around outlines.
  const Bounds2D b = collider.bounds();
  // Three by two cells of 0.5 placed at (2, 3) reach to (3.5, 4); the skin adds 0.01 on every
  // side.
  EXPECT_NEAR(b.min.x, 1.99f, 1e-4f);
  EXPECT_NEAR(b.min.y, 2.99f, 1e-4f);
  EXPECT_NEAR(b.max.x, 3.51f, 1e-4f);
  EXPECT_NEAR(b.max.y, 4.01f, 1e-4f);
  EXPECT_EQ(Physics2D::OverlapPoint({2.25f, 3.25f}), &floor);  // deep inside solid cells
  EXPECT_EQ(Physics2D::OverlapCircle({3.25f, 3.25f}, 0.1f), &floor);
  EXPECT_EQ(Physics2D::OverlapPoint({2.75f, 3.75f}), nullptr);  // the empty cell

  Entity& bare = world.CreateEntity("Bare");
  bare.AddComponent<TilemapCollider2D>();
  Step();
  EXPECT_TRUE(Logged("TilemapCollider2D on 'Bare': needs a Tilemap on its entity"));

  // Changed tiles take effect on Rebuild.
  map.rows = {{0, 0, 0}, {0, 0, 0}};
  // The collider still has the old outline. The small probe fits inside the 0.5 gap without
  // touching its neighbours.
  EXPECT_EQ(Physics2D::OverlapBox({2.75f, 3.75f}, {0.2f, 0.2f}, 0), nullptr);
  collider.Rebuild();
  EXPECT_EQ(Physics2D::OverlapBox({2.75f, 3.75f}, {0.2f, 0.2f}, 0), &floor);
}

}  // namespace
