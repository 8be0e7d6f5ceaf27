#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/Tilemap.h"
#include "engine/render/TilemapRenderer.h"

using namespace engine;
using namespace rendertest;

namespace {

// A frame that would look as the last one shown is kept instead of drawn.
class UnchangedFrames : public RenderTest {
 protected:
  UnchangedFrames() { render->SetSkipUnchangedFrames(true); }

  /// A little of everything the frame draws: a second camera in a corner, a kept tilemap, a
  /// turned sprite, a flashing one, a tinted one.
  void BuildScene() {
    AddCamera();
    Camera& corner = AddCamera({1, 1}, "Corner");
    corner.rect = {0.5f, 0.5f, 0.5f, 0.5f};
    corner.depth = 1;
    Entity& e = world.CreateEntity("Map");
    e.transform().SetPosition({-2, -2, 0});
    auto& map = e.AddComponent<Tilemap>();
    map.tileset = "sprites/test.json";
    map.rows = {{0, 1, -1, 2}, {2, -1, 1, 0}};
    e.AddComponent<TilemapRenderer>();
    AddSprite("split", {-1, 0.5f}).transform().SetLocalEulerAngles({0, 0, 33});
    AddSprite("dot", {0.5f, 0.5f}).material().SetFloat(Material::kFlashAmount, 0.4f);
    AddSprite("green", {1.2f, -0.6f}).color = {1, 0.5f, 0.5f, 0.7f};
  }

  std::vector<SDL_Color> Pixels() const {
    std::vector<SDL_Color> all;
    for (int y = 0; y < 128; ++y) {
      for (int x = 0; x < 128; ++x) all.push_back(Pixel(x, y));
    }
    return all;
  }
  static int Differing(const std::vector<SDL_Color>& a, const std::vector<SDL_Color>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
      n += a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b || a[i].a != b[i].a;
    }
    return n;
  }
};

TEST_F(UnchangedFrames, AKeptFrameIsThePictureDrawnStraight) {
  BuildScene();
  world.Render();
  EXPECT_TRUE(render->stats().shown);
  const std::vector<SDL_Color> recorded = Pixels();
  // The same scene drawn the usual way, every call straight to the renderer.
  render->SetSkipUnchangedFrames(false);
  SDL_SetRenderDrawColor(display->renderer(), 255, 255, 255, 255);
  SDL_RenderClear(display->renderer());
  world.Render();
  EXPECT_EQ(Differing(recorded, Pixels()), 0);
}

TEST_F(UnchangedFrames, NothingChangedIsNotDrawnAndAnyChangeDrawsAgain) {
  BuildScene();
  SpriteRenderer& mover = AddSprite("red", {-1.2f, -1.2f}, "Mover");
  Camera& camera = *world.FindObjectOfType<Camera>();
  world.Render();
  struct Change {
    const char* what;
    std::function<void()> make;
  };
  const Change changes[] = {
      {"moved", [&] { mover.transform().SetPosition({-1.0f, -1.2f, 0}); }},
      {"tinted", [&] { mover.color = {0.5f, 0.5f, 1, 1}; }},
      {"another frame of the atlas", [&] { mover.sprite.Assign("sprites/test.png#blue", world); }},
      {"turned", [&] { mover.transform().SetLocalEulerAngles({0, 0, 20}); }},
      {"flashing", [&] { mover.material().SetFloat(Material::kFlashAmount, 1); }},
      {"switched off", [&] { mover.SetEnabled(false); }},
      {"the camera moved", [&] { camera.transform().SetPosition({0.1f, 0, -10}); }},
      {"the camera's colour", [&] { camera.clearColor = {0.2f, 0, 0, 1}; }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    world.Render();
    EXPECT_FALSE(render->stats().shown) << "nothing changed since the last frame";
    const std::vector<SDL_Color> kept = Pixels();
    c.make();
    world.Render();
    EXPECT_TRUE(render->stats().shown);
    EXPECT_GT(Differing(kept, Pixels()), 0);
    // What was drawn is the picture of the world as it is now.
    const std::vector<SDL_Color> drawn = Pixels();
    render->SetSkipUnchangedFrames(false);
    world.Render();
    EXPECT_EQ(Differing(drawn, Pixels()), 0);
    render->SetSkipUnchangedFrames(true);
    world.Render();
  }
}

TEST_F(UnchangedFrames, AnOverlayThatShowsDrawsEveryFrame) {
  AddCamera();
  AddSprite("red");
  bool shows = false;
  int drawn = 0;
  render->AddOverlay([&](SDL_Renderer*, int, int) { ++drawn; }, [&] { return shows; });
  world.Render();
  world.Render();
  EXPECT_FALSE(render->stats().shown);
  shows = true;
  for (int i = 0; i < 3; ++i) {
    world.Render();
    EXPECT_TRUE(render->stats().shown);
  }
  EXPECT_EQ(drawn, 4);
  // An overlay that cannot tell is taken as showing.
  shows = false;
  render->AddOverlay([](SDL_Renderer*, int, int) {});
  world.Render();
  EXPECT_TRUE(render->stats().shown);
}

}  // namespace
