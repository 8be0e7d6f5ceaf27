#include <gtest/gtest.h>

#include "engine/render/RenderFixture.h"
#include "engine/render/Tilemap.h"
#include "engine/render/TilemapRenderer.h"

using namespace engine;
using namespace rendertest;

namespace {

class Tilemaps : public RenderTest {
 protected:
  Tilemap& AddMap(std::vector<std::vector<int>> rows) {
    Entity& e = world.CreateEntity("Map");
    e.transform().SetPosition({-2, -2, 0});  // cell (0, 0) at the bottom-left of the view
    auto& map = e.AddComponent<Tilemap>();
    map.tileset = "sprites/test.json";
    map.rows = std::move(rows);
    e.AddComponent<TilemapRenderer>();
    return map;
  }
};

TEST_F(Tilemaps, DrawsEachCellsTileTinted) {
  AddCamera();
  Tilemap& map = AddMap({{0, 1, -1, 2}, {2, -1, 1, 0}});  // top row first
  world.Render();
  // Cells are 32 pixels; row 0 (the bottom one) spans pixels 96..128 down.
  struct Cell {
    int x, y;
    Rgb color;
  };
  for (const Cell& c : {Cell{0, 0, kBlue}, Cell{1, 0, kBackground}, Cell{2, 0, kGreen}, Cell{3, 0, kRed},
                        Cell{0, 1, kRed}, Cell{1, 1, kGreen}, Cell{2, 1, kBackground}, Cell{3, 1, kBlue}}) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_TRUE(Near(Pixel(c.x * 32 + 16, 128 - c.y * 32 - 16), c.color));
  }
  map.color = {0.5f, 0.5f, 0.5f, 1};
  world.Render();
  EXPECT_TRUE(Near(Pixel(16, 112), {0, 0, 128}));
}

TEST_F(Tilemaps, TilesOutsideTheTilesetAreReportedOnceAndSkipped) {
  AddCamera();
  AddMap({{7, 0}});
  world.Render();
  world.Render();
  EXPECT_TRUE(Near(Pixel(48, 112), kRed));
  EXPECT_TRUE(Near(Pixel(16, 112), kBackground));
  const auto reports = std::count_if(log.begin(), log.end(), [](const std::string& l) {
    return l.find("tile 7 has no sprite") != std::string::npos;
  });
  EXPECT_EQ(reports, 1);
}

TEST_F(Tilemaps, AMissingTilesetIsReportedOnce) {
  AddCamera();
  AddMap({{0}}).tileset = "sprites/nothere.json";
  world.Render();
  world.Render();
  EXPECT_TRUE(Logged("TilemapRenderer on 'Map': field 'tileset':"));
  EXPECT_TRUE(Logged("nothere.json: file not found"));
  EXPECT_TRUE(Near(Pixel(16, 112), kBackground));
}

}  // namespace
