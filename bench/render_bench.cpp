// Headless drawing with the software renderer, and the visibility pass, at level-sized counts.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

namespace {

/// Four 32x32 frames of different colours in one 64x64 atlas, made in memory.
std::vector<std::shared_ptr<Sprite>> MakeSprites() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
  auto atlas = Bitmap::Adopt(s);
  std::vector<std::shared_ptr<Sprite>> sprites;
  const Uint8 colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
  for (int i = 0; i < 4; ++i) {
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = atlas;
    sprite->rect = {(i % 2) * 32, (i / 2) * 32, 32, 32};
    SDL_FillRect(atlas->surface(), &sprite->rect,
                 SDL_MapRGBA(atlas->surface()->format, colours[i][0], colours[i][1], colours[i][2], 255));
    sprites.push_back(std::move(sprite));
  }
  return sprites;
}

struct Scene {
  World world;
  std::unique_ptr<Display> display;
  RenderSystem* render = nullptr;
  Camera* camera = nullptr;

  /// `count` sprites scattered over `spread` units around the origin.
  Scene(int count, float spread) {
    Log::SetQuiet(true);
    std::string error;
    display = Display::Open({1280, 720, true, false, ""}, error);
    render = &world.AddSystem<RenderSystem>(world, *display);
    camera = &world.CreateEntity("Camera").AddComponent<Camera>();
    camera->orthographicSize = 11.25f;  // 32 pixels a unit on 720 rows
    const auto sprites = MakeSprites();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> where(-spread, spread);
    for (int i = 0; i < count; ++i) {
      Entity& e = world.CreateEntity("Sprite");
      e.transform().SetPosition({where(random), where(random) * 0.5f, 0});
      auto& r = e.AddComponent<SpriteRenderer>();
      r.sprite = Asset<Sprite>(sprites[static_cast<std::size_t>(i) % sprites.size()]);
      r.sortingOrder = i % 3;
    }
  }
};

void BM_Draw2000Sprites(benchmark::State& state) {
  Scene scene(2000, 19);  // all inside the 40x22.5-unit view
  for (auto _ : state) scene.world.Render();
  state.counters["quads"] = scene.render->stats().quads;
  state.counters["batches"] = scene.render->stats().batches;
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Draw2000Sprites)->Unit(benchmark::kMillisecond);

void BM_Screenshot(benchmark::State& state) {
  Scene scene(2000, 19);
  scene.world.Render();
  const std::string path = (std::filesystem::temp_directory_path() / "riffrun_bench_shot.png").string();
  for (auto _ : state) {
    if (!scene.display->Screenshot(path)) {
      state.SkipWithError("the screenshot cannot be written");
      break;
    }
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove(path);
}
BENCHMARK(BM_Screenshot)->Unit(benchmark::kMillisecond);

void BM_Visibility10000Renderers(benchmark::State& state) {
  Scene scene(10000, 100);  // a level ten screens wide; the camera sees a tenth of it
  bool flip = false;
  for (auto _ : state) {
    // Moving the camera each pass makes a few hundred renderers change sides.
    scene.camera->transform().SetPosition({flip ? 10.0f : 0.0f, 0, -10});
    flip = !flip;
    scene.render->EndFrame();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 10000);
}
BENCHMARK(BM_Visibility10000Renderers)->Unit(benchmark::kMicrosecond);

}  // namespace
