#include <gtest/gtest.h>

#include <numeric>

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

// A small level in the game's own tiles, under a camera between whole pixels at a zoom that
// scales every tile unevenly, with a repeated background behind the map and a sprite before it.
class CachedTilemaps : public RenderTest {
 protected:
  CachedTilemaps() : RenderTest("../assets", 256, 160) {
    camera = &AddCamera({0.37f, 0.21f});
    camera->orthographicSize = 1.63f;  // 49.08 pixels a unit: cells of uneven widths
    Entity& e = world.CreateEntity("Map");
    e.transform().SetPosition({-2.4f, -3.9f, 0});
    map = &e.AddComponent<Tilemap>();
    map->rows = {{-1, -1, -1, -1, -1, 19, 20, 21, -1, -1, -1, -1},
                 {-1, 9, -1, -1, -1, -1, -1, -1, -1, 24, 25, -1},
                 {0, 1, 1, 2, -1, -1, 10, 11, 12, 13, 14, -1},
                 {3, 4, 4, 5, 22, 23, 15, 16, 17, 18, 26, 27},
                 {6, 7, 7, 8, 4, 4, 4, 4, 4, 4, 28, 29}};
    e.AddComponent<TilemapRenderer>();
    // Two layers of a parallax background, repeated past the view's edge.
    for (const char* layer : {"hills_far", "hills_mid"}) {
      SpriteRenderer& picture = AddSpriteOf(std::string("sprites/backgrounds.png#") + layer, {0.5f, 0.2f}, "Background");
      picture.drawMode = SpriteDrawMode::Tiled;
      picture.size = {21.3f, 4.5f};
      picture.transform().SetLocalScale({0.7f, 0.7f, 1});
      pictures.push_back(&picture);
    }
    AddSpriteOf("sprites/guy.png#idle_0", {0.3f, -0.4f}, "Default").sortingOrder = 5;
  }

  SpriteRenderer& AddSpriteOf(const std::string& path, Vec2 at, const std::string& layer) {
    Entity& e = world.CreateEntity(path);
    e.transform().SetPosition({at, 0});
    auto& r = e.AddComponent<SpriteRenderer>();
    EXPECT_EQ(r.sprite.Assign(path, world), std::nullopt) << path;
    r.sortingLayer = layer;
    return r;
  }

  std::vector<SDL_Color> Frame(bool cached) {
    render->SetCacheStaticLayers(cached);
    world.Render();
    std::vector<SDL_Color> pixels;
    for (int y = 0; y < display->height(); ++y) {
      for (int x = 0; x < display->width(); ++x) pixels.push_back(display->PixelAt(x, y));
    }
    return pixels;
  }

  /// Pixels that differ at all between the two frames.
  static int Differences(const std::vector<SDL_Color>& a, const std::vector<SDL_Color>& b) {
    int count = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!Near(a[i], {b[i].r, b[i].g, b[i].b}, 0)) ++count;
    }
    return count;
  }

  Camera* camera = nullptr;
  Tilemap* map = nullptr;
  std::vector<SpriteRenderer*> pictures;  // far, then mid
};

TEST_F(CachedTilemaps, FramesFromKeptChunksMatchFramesDrawnCellByCell) {
  struct Case {
    const char* what;
    Vec2 camera;
    Color tint;
  };
  const Case cases[] = {{"as placed", {0.37f, 0.21f}, {1, 1, 1, 1}},
                        {"camera moved less than a pixel", {0.383f, 0.2145f}, {1, 1, 1, 1}},
                        {"camera moved by cells", {1.91f, -1.62f}, {1, 1, 1, 1}},
                        {"tinted and half faded", {1.91f, -1.62f}, {1, 0.6f, 0.8f, 0.5f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    camera->transform().SetPosition({c.camera, -10});
    map->color = c.tint;
    const auto cellByCell = Frame(false);
    // The first frames build the chunks, the map's and the background's repeats, about a
    // frame's worth of pixels each; what is left waits, drawn cell by cell meanwhile.
    std::vector<int> builds;
    do {
      EXPECT_EQ(Differences(Frame(true), cellByCell), 0) << "frame " << builds.size();
      builds.push_back(render->stats().chunksBuilt);
    } while (builds.back() > 0 && builds.size() < 10);
    if (&c == cases) {
      const int all = std::accumulate(builds.begin(), builds.end(), 0);
      EXPECT_GT(all, 2);
      EXPECT_LT(builds.front(), all) << "the first frame left some to the next";
    }
    // The last frame copies what the others drew.
    EXPECT_EQ(builds.back(), 0);
  }
}

// The sky magnified five times over: each of its 144 rows is five or six rows on screen.
TEST_F(CachedTilemaps, AMagnifiedPictureKeepsEachRepeatedRowOnceAndLooksTheSame) {
  map->entity().SetActive(false);
  pictures[1]->entity().SetActive(false);
  SpriteRenderer& sky = *pictures[0];
  sky.size = {8, 4.5f};  // one repeat
  sky.transform().SetLocalScale({3.3f, 3.3f, 1});
  struct Case {
    const char* what;
    Vec2 camera;
    Color tint;
  };
  for (const Case& c : {Case{"as placed", {0.37f, 0.21f}, {1, 1, 1, 1}}, Case{"moved", {-3.3f, 1.6f}, {1, 1, 1, 1}},
                        Case{"tinted and half faded", {-3.3f, 1.6f}, {1, 0.6f, 0.8f, 0.5f}}}) {
    SCOPED_TRACE(c.what);
    camera->transform().SetPosition({c.camera, -10});
    sky.color = c.tint;
    const auto pieceByPiece = Frame(false);
    EXPECT_EQ(Differences(Frame(true), pieceByPiece), 0);
    EXPECT_EQ(Differences(Frame(true), pieceByPiece), 0) << "copied from what the frame before kept";
  }
  // Its 729 rows on screen are kept as the picture's own 144.
  const std::size_t width = 8 * 3.3f * 49.08f + 1;
  EXPECT_LE(display->chunks()->bytes(), width * 144 * 4);
  EXPECT_GT(display->chunks()->bytes(), width * 100 * 4);
}

TEST_F(CachedTilemaps, ATileSetOrClearedDrawsItsChunkAnew) {
  Frame(true);
  map->rows[4][1] = -1;  // a bottom row cell cleared, and one beside it changed
  map->rows[4][2] = 10;
  const auto changed = Frame(true);
  EXPECT_EQ(render->stats().chunksBuilt, 1);
  EXPECT_EQ(Differences(changed, Frame(false)), 0);
  // Back as it was: drawn anew once more, then kept.
  map->rows[4][1] = map->rows[4][2] = 7;
  Frame(true);
  EXPECT_EQ(render->stats().chunksBuilt, 1);
  Frame(true);
  EXPECT_EQ(render->stats().chunksBuilt, 0);
}

}  // namespace
