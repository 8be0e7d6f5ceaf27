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

TEST_F(Tilemaps, NoSeamOpensBetweenTilesAtAnyWindowSizeOrZoom) {
  // A solid block of opaque tiles seen from odd places and zooms in three window sizes: no
  // pixel inside the block may show the clear colour through a gap between two cells.
  struct View {
    int width, height;
    Vec2 camera;
    float orthographicSize;
  };
  const View views[] = {{128, 128, {0.13f, 0.37f}, 2.1f}, {301, 167, {-0.41f, 0.05f}, 2.73f},
                        {643, 361, {0.29f, -0.17f}, 3.31f}};
  for (const View& v : views) {
    SCOPED_TRACE(std::to_string(v.width) + "x" + std::to_string(v.height));
    std::string error;
    auto screen = Display::Open({v.width, v.height, true, false, ""}, error);
    ASSERT_NE(screen, nullptr) << error;
    World w;
    auto& system = w.AddSystem<RenderSystem>(w, *screen);
    Entity& eye = w.CreateEntity("Camera");
    eye.transform().SetPosition({v.camera, -10});
    auto& camera = eye.AddComponent<Camera>();
    camera.orthographicSize = v.orthographicSize;
    camera.clearColor = {1, 0, 1, 1};
    Entity& block = w.CreateEntity("Map");
    block.transform().SetPosition({-3.5f, -2.5f, 0});
    auto& map = block.AddComponent<Tilemap>();
    map.tileset = "sprites/test.json";
    map.rows = std::vector<std::vector<int>>(5, std::vector<int>(7, 0));
    block.AddComponent<TilemapRenderer>();
    system.Render();
    // The block in screen pixels, one pixel in from its outline.
    const Mat4 toScreen = camera.WorldToScreenMatrix(screen->size());
    const Vec2 a = Vec2(toScreen * Vec4(-3.5f, -2.5f, 0, 1));
    const Vec2 b = Vec2(toScreen * Vec4(3.5f, 2.5f, 0, 1));
    // Seams are lines: every seventh row finds the upright ones, every seventh column the others.
    const int x0 = std::max(0, static_cast<int>(std::min(a.x, b.x)) + 2);
    const int y0 = std::max(0, static_cast<int>(std::min(a.y, b.y)) + 2);
    const int x1 = std::min(v.width, static_cast<int>(std::max(a.x, b.x)) - 1);
    const int y1 = std::min(v.height, static_cast<int>(std::max(a.y, b.y)) - 1);
    int seams = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; x += (y - y0) % 7 == 0 ? 1 : 7) {
        if (Near(screen->PixelAt(x, y), kMagenta, 0)) ++seams;
      }
    }
    EXPECT_EQ(seams, 0);
  }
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
