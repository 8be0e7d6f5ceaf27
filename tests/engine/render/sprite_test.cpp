#include <gtest/gtest.h>

#include <SDL_image.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "engine/render/Bitmap.h"
#include "engine/render/RenderFixture.h"

using namespace engine;
using namespace rendertest;

namespace {

class Sprites : public RenderTest {};

TEST_F(Sprites, DrawnAtItsPositionWithTheTint) {
  AddCamera();
  SpriteRenderer& r = AddSprite("red", {1, -1});
  r.color = {0.5f, 1, 1, 1};
  world.Render();
  // World (1, -1) is pixel (96, 96); the sprite covers 80..112 both ways.
  EXPECT_TRUE(Near(Pixel(81, 81), {128, 0, 0}));
  EXPECT_TRUE(Near(Pixel(110, 110), {128, 0, 0}));
  EXPECT_TRUE(Near(Pixel(78, 96), kBackground));
  EXPECT_TRUE(Near(Pixel(96, 114), kBackground));
  EXPECT_TRUE(Near(Pixel(40, 40), kBackground));
}

TEST_F(Sprites, FlipsAndFacingMirrorAboutThePivot) {
  // "split" has red, green over blue, yellow, and its pivot at the bottom-left corner.
  struct Case {
    const char* name;
    bool flipX, flipY;
    float rotationY;
    int left, top;  // the covered square's top-left pixel
    Rgb topLeft, topRight, bottomLeft, bottomRight;
  };
  const Case cases[] = {
      {"as drawn", false, false, 0, 64, 32, kRed, kGreen, kBlue, kYellow},
      {"flipX", true, false, 0, 32, 32, kGreen, kRed, kYellow, kBlue},
      {"facing left", false, false, 180, 32, 32, kGreen, kRed, kYellow, kBlue},
      {"flipY", false, true, 0, 64, 64, kBlue, kYellow, kRed, kGreen},
      {"flipX facing left", true, false, 180, 64, 32, kRed, kGreen, kBlue, kYellow},
  };
  AddCamera();
  SpriteRenderer& r = AddSprite("split");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    r.flipX = c.flipX;
    r.flipY = c.flipY;
    r.transform().SetLocalEulerAngles({0, c.rotationY, 0});
    world.Render();
    EXPECT_TRUE(Near(Pixel(c.left + 8, c.top + 8), c.topLeft));
    EXPECT_TRUE(Near(Pixel(c.left + 24, c.top + 8), c.topRight));
    EXPECT_TRUE(Near(Pixel(c.left + 8, c.top + 24), c.bottomLeft));
    EXPECT_TRUE(Near(Pixel(c.left + 24, c.top + 24), c.bottomRight));
  }
}

TEST_F(Sprites, TurnedSpritesShowEachPartWhereTheTurnTakesIt) {
  // "split" turned about its bottom-left pivot: each quarter's colour lies where the turn (and
  // facing left, a mirror) takes the quarter's centre, and nothing lies beside its left edge.
  struct Quarter {
    Vec2 local;
    Rgb color;
  };
  const Quarter quarters[] = {{{0.25f, 0.75f}, kRed}, {{0.75f, 0.75f}, kGreen},
                              {{0.25f, 0.25f}, kBlue}, {{0.75f, 0.25f}, kYellow}};
  struct Case {
    float degrees;
    bool facingLeft;
  };
  AddCamera();
  SpriteRenderer& r = AddSprite("split");
  for (const Case& c : {Case{30, false}, Case{135, false}, Case{-60, false}, Case{30, true}, Case{200, true}}) {
    SCOPED_TRACE(std::to_string(c.degrees) + (c.facingLeft ? " facing left" : ""));
    r.transform().SetLocalEulerAngles({0, c.facingLeft ? 180.0f : 0.0f, c.degrees});
    world.Render();
    const float a = glm::radians(c.degrees);
    auto screen = [&](Vec2 local) {
      Vec2 w(local.x * std::cos(a) - local.y * std::sin(a), local.x * std::sin(a) + local.y * std::cos(a));
      if (c.facingLeft) w.x = -w.x;
      return Vec2(64 + 32 * w.x, 64 - 32 * w.y);  // 32 pixels a unit, the origin mid-screen
    };
    for (const Quarter& q : quarters) {
      const Vec2 at = screen(q.local);
      EXPECT_TRUE(Near(Pixel(static_cast<int>(at.x), static_cast<int>(at.y)), q.color));
    }
    const Vec2 beside = screen({-0.3f, 0.5f});
    EXPECT_TRUE(Near(Pixel(static_cast<int>(beside.x), static_cast<int>(beside.y)), kBackground));
  }
}

TEST_F(Sprites, FlashBlendsTowardsAWhiteSilhouetteKeepingAlpha) {
  AddCamera();
  SpriteRenderer& flashed = AddSprite("red", {-1, 0});
  SpriteRenderer& other = AddSprite("red", {1, 1});
  SpriteRenderer& dot = AddSprite("dot", {1, -1});  // an 8-pixel white square, transparent around
  dot.color = {0, 0, 1, 1};
  struct Case {
    float flash;
    Rgb sprite;
  };
  for (const Case& c : {Case{0, kRed}, Case{0.5f, {255, 128, 128}}, Case{1, kWhite}}) {
    SCOPED_TRACE(c.flash);
    flashed.material().SetFloat(Material::kFlashAmount, c.flash);
    dot.material().SetFloat(Material::kFlashAmount, c.flash);
    world.Render();
    EXPECT_TRUE(Near(Pixel(32, 64), c.sprite));
    EXPECT_TRUE(Near(Pixel(96, 32), kRed)) << "another renderer's material is its own";
    EXPECT_TRUE(Near(Pixel(84, 84), kBackground)) << "transparent pixels stay transparent";
    EXPECT_TRUE(Near(Pixel(96, 96), c.flash == 1 ? kWhite : c.flash == 0 ? kBlue : Rgb{128, 128, 255}));
  }
  EXPECT_EQ(other.sharedMaterial().GetFloat(Material::kFlashAmount), 0);
}

// The colours of a bitmap read from a file live in its texture once made; what reads the
// bitmap afterwards works from its alpha, and another display reads the file again.
TEST_F(Sprites, AnUploadedBitmapKeepsItsAlphaAndStillFlashesAndAnswersOpacity) {
  AddCamera();
  SpriteRenderer& dot = AddSprite("dot", {-1, 0});
  dot.color = {0, 0, 1, 1};
  world.Render();
  EXPECT_TRUE(Near(Pixel(32, 64), kBlue));
  const std::shared_ptr<Bitmap> bitmap = dot.sprite->texture;
  ASSERT_TRUE(bitmap->released());

  std::string error;
  EXPECT_TRUE(LoadSprite("sprites/test.png#green", error)->Opaque());
  EXPECT_FALSE(LoadSprite("sprites/test.png#dot", error)->Opaque());
  dot.material().SetFloat(Material::kFlashAmount, 1);
  world.Render();
  EXPECT_TRUE(Near(Pixel(32, 64), kWhite));
  EXPECT_TRUE(Near(Pixel(20, 52), kBackground)) << "transparent pixels stay transparent";

  auto other = Display::Open({16, 16, true, false, ""}, error);
  ASSERT_NE(other, nullptr) << error;
  other->BeginDraw();
  const SDL_Rect green{16, 0, 16, 16};
  SDL_RenderCopy(other->renderer(), other->Texture(bitmap, TextureVariant::Normal), &green, nullptr);
  other->Present();
  EXPECT_TRUE(Near(other->PixelAt(8, 8), kGreen));
  EXPECT_TRUE(bitmap->released()) << "read again for the new texture, then let go";
}

TEST_F(Sprites, ABitmapWhoseFileChangedSinceItWasReadSaysSoInsteadOfDrawingAnotherPicture) {
  const auto file = std::filesystem::temp_directory_path() / ("riffrun_bitmap_" + std::to_string(getpid()) + ".png");
  SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Surface* large = SDL_CreateRGBSurfaceWithFormat(0, 16, 4, 32, SDL_PIXELFORMAT_RGBA32);
  struct Case {
    const char* what;
    bool removed;
    const char* said;
  };
  for (const Case& c : {Case{"removed", true, "cannot read the image again"},
                        Case{"resized", false, "cannot read the image again: its size has changed"}}) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(IMG_SavePNG(small, file.c_str()), 0);
    std::string error;
    auto bitmap = Bitmap::Load(file.string(), error);
    ASSERT_NE(bitmap, nullptr) << error;
    ASSERT_NE(display->Texture(bitmap, TextureVariant::Normal), nullptr);
    if (c.removed) {
      std::filesystem::remove(file);
    } else {
      ASSERT_EQ(IMG_SavePNG(large, file.c_str()), 0);
    }
    auto other = Display::Open({16, 16, true, false, ""}, error);
    ASSERT_NE(other, nullptr) << error;
    EXPECT_EQ(other->Texture(bitmap, TextureVariant::Normal), nullptr);
    EXPECT_TRUE(Logged(file.string() + ": " + c.said));
    EXPECT_NE(display->Texture(bitmap, TextureVariant::Silhouette), nullptr) << "the alpha is still there";
  }
  std::filesystem::remove(file);
  SDL_FreeSurface(small);
  SDL_FreeSurface(large);
}

TEST_F(Sprites, TiledRepeatsAndTheTextureOffsetScrolls) {
  AddCamera();
  SpriteRenderer& r = AddSprite("split", {-1, 0});
  r.drawMode = SpriteDrawMode::Tiled;
  r.size = {2, 1};  // two tiles side by side: pixels 32..96 across, 32..64 down
  struct Case {
    float offset;
    Rgb first, second, third;  // top row at 8, 24 and 40 pixels from the left edge
  };
  for (const Case& c : {Case{0, kRed, kGreen, kRed}, Case{0.5f, kGreen, kRed, kGreen}, Case{1.5f, kGreen, kRed, kGreen}}) {
    SCOPED_TRACE(c.offset);
    r.material().SetTextureOffset({c.offset, 0});
    world.Render();
    EXPECT_TRUE(Near(Pixel(40, 40), c.first));
    EXPECT_TRUE(Near(Pixel(56, 40), c.second));
    EXPECT_TRUE(Near(Pixel(72, 40), c.third));
    EXPECT_TRUE(Near(Pixel(98, 40), kBackground));
  }
}

TEST_F(Sprites, SlicedKeepsTheBorderWhereScalingStretchesIt) {
  AddCamera();
  SpriteRenderer& r = AddSprite("frame");  // 4-pixel magenta border around cyan
  struct Case {
    const char* name;
    SpriteDrawMode mode;
    float scale;
    Rgb at12;  // 12 pixels in from the left edge of the 64-pixel square
  };
  for (const Case& c : {Case{"sliced", SpriteDrawMode::Sliced, 1, kCyan}, Case{"scaled", SpriteDrawMode::Simple, 2, kMagenta}}) {
    SCOPED_TRACE(c.name);
    r.drawMode = c.mode;
    r.size = {2, 2};
    r.transform().SetLocalScale({c.scale, c.scale, 1});
    world.Render();
    EXPECT_TRUE(Near(Pixel(34, 64), kMagenta));
    EXPECT_TRUE(Near(Pixel(44, 64), c.at12));
    EXPECT_TRUE(Near(Pixel(64, 64), kCyan));
    EXPECT_TRUE(Near(Pixel(30, 64), kBackground));
  }
}

TEST_F(Sprites, BrokenAtlasesAreReportedByFileAndField) {
  std::string error;
  EXPECT_NE(LoadSprite("sprites/broken.png#ok", error), nullptr);
  EXPECT_TRUE(Logged("broken.json: field 'sprites.nowidth.w': expected an integer"));
  EXPECT_TRUE(Logged("broken.json: field 'sprites.outside': rect 60,0 16x16 is outside the 64x32 image"));
  EXPECT_TRUE(Logged("broken.json: field 'tiles[1]': no sprite \"ghost\""));

  struct Case {
    const char* path;
    const char* error;
  };
  const Case cases[] = {
      {"sprites/broken.png#nowidth", "broken.json: no sprite 'nowidth'"},
      {"sprites/truncated.png#a", "truncated.json: invalid JSON"},
      {"sprites/noimage.png#a", "noimage.json: field 'image'"},
      {"sprites/missing.png#a", "missing.json: file not found"},
      {"sprites/missing.png", "missing.png: cannot read image"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    error.clear();
    EXPECT_EQ(LoadSprite(c.path, error), nullptr);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST_F(Sprites, ABadSpriteInASceneIsReportedAndTheRestDraws) {
  ASSERT_TRUE(world.LoadScene("BadSprite"));
  EXPECT_TRUE(Logged("BadSprite.json: entity 'Broken', component SpriteRenderer, field 'sprite'"));
  EXPECT_TRUE(Logged("no sprite 'nosuch'"));
  AddCamera();
  world.Render();
  EXPECT_TRUE(Near(Pixel(64, 64), kGreen));
}

TEST_F(Sprites, ACameraUnderAnOpaquePictureOfItsWholeViewSkipsItsFill) {
  AddCamera();
  SpriteRenderer& sky = AddSprite("red");
  struct Case {
    const char* what;
    Vec2 at;
    float turn, alpha;
    bool fills;
  };
  // The view is 4 units square; the sprite, scaled by 5, is 5.
  for (const Case& c : {Case{"covering it", {0, 0}, 0, 1, false}, Case{"beside it", {1.5f, 0}, 0, 1, true},
                        Case{"turned", {0, 0}, 10, 1, true}, Case{"translucent", {0, 0}, 0, 0.5f, true}}) {
    SCOPED_TRACE(c.what);
    sky.transform().SetPosition({c.at, 0});
    sky.transform().SetLocalEulerAngles({0, 0, c.turn});
    sky.transform().SetLocalScale({5, 5, 1});
    sky.color = {1, 1, 1, c.alpha};
    world.Render();
    EXPECT_EQ(render->stats().clears, c.fills ? 1 : 0);
    // Where the sprite leaves the view uncovered, the camera's colour shows.
    EXPECT_TRUE(Near(Pixel(1, 1), c.at.x > 0 ? kBackground : c.alpha < 1 ? Rgb{128, 0, 32} : kRed));
  }
}

// Sprites of the fixture atlas turned every which way on a 3x3 grid 1.45 units apart, so that
// none overlaps another and the outer ones hang off the frame's edges.
class TurnedSprites : public RenderTest {
 protected:
  struct Placed {
    const char* frame;
    int column, row;
    float degrees;
    Color tint;
  };
  static constexpr Placed kPlaced[] = {
      {"red", -1, 1, 30, {1, 1, 1, 1}},      {"dot", 0, 1, 90, {1, 1, 1, 1}},   {"green", 1, 1, -45, {1, 1, 1, 1}},
      {"blue", -1, 0, 135, {1, 1, 1, 1}},   {"dot", 0, 0, 17, {1, 0.5f, 0.5f, 0.6f}}, {"red", 1, 0, 200, {1, 1, 1, 1}},
      {"green", -1, -1, 300, {1, 1, 1, 1}}, {"blue", 0, -1, 61, {1, 1, 1, 1}},  {"dot", 1, -1, 250, {1, 1, 1, 1}},
  };

  struct Frame {
    std::vector<SDL_Color> pixels;
    int batches = 0;
  };
  /// The frame drawn with `only` of kPlaced (all of them when -1), on a display of its own so
  /// that its turned parts are made afresh.
  Frame Draw(int only) const {
    std::string error;
    auto screen = Display::Open({128, 128, true, false, ""}, error);
    EXPECT_NE(screen, nullptr) << error;
    World w;
    auto& system = w.AddSystem<RenderSystem>(w, *screen);
    Entity& eye = w.CreateEntity("Camera");
    eye.transform().SetPosition({0, 0, -10});
    auto& camera = eye.AddComponent<Camera>();
    camera.orthographicSize = 2;
    camera.clearColor = {0, 0, 64 / 255.0f, 1};
    for (int i = 0; i < static_cast<int>(std::size(kPlaced)); ++i) {
      if (only >= 0 && i != only) continue;
      const Placed& p = kPlaced[i];
      Entity& e = w.CreateEntity(p.frame);
      e.transform().SetPosition({1.45f * static_cast<float>(p.column) + 0.013f, 1.45f * static_cast<float>(p.row) - 0.021f, 0});
      e.transform().SetLocalEulerAngles({0, 0, p.degrees});
      auto& r = e.AddComponent<SpriteRenderer>();
      EXPECT_EQ(r.sprite.Assign(std::string("sprites/test.png#") + p.frame, w), std::nullopt);
      r.color = p.tint;
    }
    system.Render();
    Frame f;
    for (int y = 0; y < 128; ++y) {
      for (int x = 0; x < 128; ++x) f.pixels.push_back(screen->PixelAt(x, y));
    }
    f.batches = system.stats().batches;
    return f;
  }
};

TEST_F(TurnedSprites, DrawTogetherInOneBatchThePictureEachDrawsAlone) {
  const Frame together = Draw(-1);
  EXPECT_EQ(together.batches, 1);
  // Each alone, its part the first on a page of a display of its own: wherever the part went
  // on the shared pages, and whatever of its transparent corners was left out, each pixel
  // is the one its own sprite alone gives.
  const Frame empty = Draw(static_cast<int>(std::size(kPlaced)));
  std::vector<SDL_Color> expected = empty.pixels;
  for (int i = 0; i < static_cast<int>(std::size(kPlaced)); ++i) {
    const Frame alone = Draw(i);
    EXPECT_EQ(alone.batches, 1);
    for (std::size_t p = 0; p < expected.size(); ++p) {
      const SDL_Color a = alone.pixels[p], b = empty.pixels[p];
      if (a.r != b.r || a.g != b.g || a.b != b.b) expected[p] = a;
    }
  }
  int differing = 0;
  for (std::size_t p = 0; p < expected.size(); ++p) {
    const SDL_Color a = together.pixels[p], b = expected[p];
    if (a.r != b.r || a.g != b.g || a.b != b.b) ++differing;
  }
  EXPECT_EQ(differing, 0);
}

TEST_F(TurnedSprites, APartWithTransparentCornersLandsWhereItsPixelsWere) {
  // The top middle dot is turned a quarter: its white 8-pixel square (16 on screen) stays a
  // square about the sprite's position, give or take the pixel a turned part is rounded by,
  // which copying only the part that shows must not move by its transparent margin.
  const Frame f = Draw(1);
  int left = 128, right = -1, top = 128, bottom = -1;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 128; ++x) {
      if (!Near(f.pixels[static_cast<std::size_t>(y * 128 + x)], kWhite)) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  EXPECT_NEAR(right - left + 1, 16, 1);
  EXPECT_NEAR(bottom - top + 1, 16, 1);
  EXPECT_NEAR((left + right + 1) / 2.0f, 64 + 32 * 0.013f, 3);
  EXPECT_NEAR((top + bottom + 1) / 2.0f, 64 - 32 * (1.45f - 0.021f), 3);
}

TEST_F(Sprites, ATurnedSpriteDrawsTheSameOnceTheTurnedPartsStartOver) {
  AddCamera();
  AddSprite("split").transform().SetLocalEulerAngles({0, 0, 30});
  world.Render();
  std::vector<SDL_Color> before;
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) before.push_back(Pixel(x, y));
  }
  // The sprite turned as it was keeps the part it drew, which is gone now.
  display->turnedParts()->Clear();
  world.Render();
  int differing = 0;
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      const SDL_Color a = Pixel(x, y), b = before[static_cast<std::size_t>(y * 128 + x)];
      differing += a.r != b.r || a.g != b.g || a.b != b.b;
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(display->turnedParts()->size(), 1u);
}

// Two textures made in memory, each holding two opaque 32x32 squares of one colour each.
class SpritesOfTwoTextures : public RenderTest {
 protected:
  SpritesOfTwoTextures() : RenderTest("engine/render/fixtures", 384, 64) {
    Camera& camera = AddCamera({5, 0});
    camera.orthographicSize = 1;  // 32 pixels a unit, x from -1 to 11
    const Uint8 colours[2][2][3] = {{{255, 0, 0}, {255, 255, 0}}, {{0, 0, 255}, {0, 255, 255}}};
    for (int t = 0; t < 2; ++t) {
      auto bitmap = Bitmap::Adopt(SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32));
      for (int i = 0; i < 2; ++i) {
        auto sprite = std::make_shared<Sprite>();
        sprite->texture = bitmap;
        sprite->rect = {i * 32, 0, 32, 32};
        const Uint8* c = colours[t][i];
        SDL_FillRect(bitmap->surface(), &sprite->rect, SDL_MapRGBA(bitmap->surface()->format, c[0], c[1], c[2], 255));
        squares[t][i] = std::move(sprite);
      }
    }
  }

  void Square(int texture, int colour, float x) {
    Entity& e = world.CreateEntity("Square");
    e.transform().SetPosition({x, 0, 0});
    e.AddComponent<SpriteRenderer>().sprite = Asset<Sprite>(squares[texture][colour]);
  }
  int PixelOf(float x) const { return static_cast<int>((x + 1) * 32); }

  std::shared_ptr<Sprite> squares[2][2];
};

TEST_F(SpritesOfTwoTextures, OneTexturesSpritesAreBatchedTogetherWhereNothingBetweenIsCovered) {
  // In creation order, in one sorting layer and order: red, then blue over its right half, then
  // yellow over blue's right half (from the red one's texture, it cannot go before blue); apart
  // from those, blue, red and blue again, free to join the others of their textures.
  Square(0, 0, 0);
  Square(1, 0, 0.5f);
  Square(0, 1, 1);
  Square(1, 0, 5);
  Square(0, 0, 7);
  Square(1, 0, 9);
  world.Render();
  EXPECT_EQ(render->stats().batches, 3);  // red; the three blue; yellow and the last red
  struct Spot {
    float x;
    Rgb colour;
  };
  for (const Spot& s : {Spot{-0.25f, kRed}, Spot{0.25f, kBlue}, Spot{0.75f, kYellow}, Spot{5, kBlue}, Spot{7, kRed},
                        Spot{9, kBlue}}) {
    SCOPED_TRACE(s.x);
    EXPECT_TRUE(Near(Pixel(PixelOf(s.x), 32), s.colour));
  }
}

// Hard edges decide whether a tile may be blended straight onto the frame in place of its kept
// chunk: one alpha between 0 and 255 anywhere in the rect, and it may not.
TEST(SpriteAlpha, OpaqueAndHardEdgedLookAtEveryAlphaOfTheRect) {
  struct Case {
    const char* what;
    std::vector<Uint8> alphas;  // of a 2x2 rect
    bool opaque, hardEdged;
  };
  for (const Case& c : {Case{"opaque", {255, 255, 255, 255}, true, true},
                        Case{"cut out", {255, 0, 0, 255}, false, true},
                        Case{"empty", {0, 0, 0, 0}, false, true},
                        Case{"one soft pixel", {255, 255, 254, 255}, false, false},
                        Case{"faded", {0, 1, 0, 0}, false, false}}) {
    SCOPED_TRACE(c.what);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 3, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    // The rect (1, 1) 2x2 inside a fully soft image: only its own pixels count.
    for (int y = 0; y < 3; ++y) {
      auto* row = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
      for (int x = 0; x < 4; ++x) row[x * 4 + 3] = 128;
    }
    for (int i = 0; i < 4; ++i) {
      static_cast<Uint8*>(surface->pixels)[(1 + i / 2) * surface->pitch + (1 + i % 2) * 4 + 3] = c.alphas[i];
    }
    Sprite sprite;
    sprite.texture = Bitmap::Adopt(surface);
    sprite.rect = {1, 1, 2, 2};
    EXPECT_EQ(sprite.Opaque(), c.opaque);
    EXPECT_EQ(sprite.HardEdged(), c.hardEdged);
  }
}

}  // namespace
