/*
 * Draws the same list of calls twice, once straight to a software renderer and once through a
 * FrameRecord that is then played, and expects identical pixels. A Call describes one step, Drawn
 * carries a list out on a fresh Frame in either way, and the single test compares the two results
 * for each case. The cases are built around overlap, clipping and frame edges, where skipping
 * covered drawing could go wrong. The straight path uses the record's own static DrawCopy and
 * DrawFill, so a fault shared by both paths would not show here.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/render/FrameRecord.h"

using namespace engine;

namespace {

// Larger than the 40-pixel patterns but smaller than two side by side, so copies can overlap,
// leave parts bare and run off the edge.
constexpr int kSize = 64;

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct RendererFree {
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct TextureFree {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};

/// A frame of the window's own format (no alpha) with the software renderer drawing into it.
struct Frame {
  // The surface must be declared before the renderer: the renderer is created from it, and members
  // are destroyed in reverse, so the renderer goes before the pixels it draws into.
  std::unique_ptr<SDL_Surface, SurfaceFree> surface{
      SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGB888)};
  std::unique_ptr<SDL_Renderer, RendererFree> renderer{SDL_CreateSoftwareRenderer(surface.get())};

  std::vector<Uint32> Pixels() const {
    const auto* p = static_cast<const Uint32*>(surface->pixels);
    // Reads all rows as one run, which relies on there being no padding between them: 64 pixels of
    // 4 bytes make a pitch of 256.
    return {p, p + kSize * kSize};
  }
};

/// A texture whose every pixel differs from its neighbours; `alpha` gives each pixel's opacity.
std::unique_ptr<SDL_Texture, TextureFree> Pattern(SDL_Renderer* renderer, int seed,
                                                  const std::function<Uint8(int, int)>& alpha) {
  std::unique_ptr<SDL_Surface, SurfaceFree> s{SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_ARGB8888)};
  auto* p = static_cast<Uint32*>(s->pixels);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      // With seed 1, pixel (1, 0) gets red 1 * 6 + 50 = 56, green 0 * 6 + 30 = 30 and blue (1 ^ 0)
      // * 5 = 5. A copy shifted by a pixel or taken from the wrong texture therefore changes the
      // picture.
      const Uint32 rgb = (static_cast<Uint32>(x * 6 + seed * 50) & 255) << 16 |
                         (static_cast<Uint32>(y * 6 + seed * 30) & 255) << 8 | static_cast<Uint32>((x ^ y) * 5 & 255);
      p[y * 40 + x] = static_cast<Uint32>(alpha(x, y)) << 24 | rgb;
    }
  }
  // SDL copies the pixels into the texture, so the surface may be freed on return. The texture
  // belongs to the renderer and has to be destroyed before it.
  std::unique_ptr<SDL_Texture, TextureFree> t{SDL_CreateTextureFromSurface(renderer, s.get())};
  return t;
}

/// One drawing call of a frame, told either to a record or straight to the renderer.
struct Call {
  // Copy uses all the fields below, Fill only the rectangle and colour, Clip only the rectangle,
  // and Unclip none of them.
  enum Kind { Copy, Fill, Clip, Unclip } kind;
  int texture = 0;  // 0: opaque, 1: soft-edged, 2: holes in it
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_Rect source{}, at{};
  SDL_Color color{255, 255, 255, 255};
};

Call Copy(int texture, SDL_BlendMode blend, SDL_Rect source, SDL_Rect at, SDL_Color color = {255, 255, 255, 255}) {
  return {Call::Copy, texture, blend, source, at, color};
}

/// The frame's pixels after `calls`, kept in a record and played, or each drawn at once.
std::vector<Uint32> Drawn(const std::vector<Call>& calls, bool recorded) {
  Frame frame;
  SDL_Renderer* r = frame.renderer.get();
  // Declared after the frame so that the textures are destroyed before its renderer. The soft one
  // has alpha 100 at (10, 10); the one with holes alternates 5-pixel squares, clear at (0, 0) and
  // opaque at (5, 0).
  std::unique_ptr<SDL_Texture, TextureFree> textures[] = {
      Pattern(r, 1, [](int, int) { return Uint8{255}; }),
      Pattern(r, 2, [](int x, int y) { return static_cast<Uint8>((x * 7 + y * 3) % 256); }),
      Pattern(r, 3, [](int x, int y) { return static_cast<Uint8>((x / 5 + y / 5) % 2 ? 255 : 0); })};
  FrameRecord record;
  for (const Call& c : calls) {
    SDL_Texture* t = textures[c.texture].get();
    switch (c.kind) {
      case Call::Copy:
        // The mode is set on the texture, not passed with the copy, and Play runs only after this
        // loop. In the cases below a texture keeps one mode throughout, so the mode set here still
        // holds then.
        SDL_SetTextureBlendMode(t, c.blend);
        recorded ? record.Copy(t, c.source, c.at, c.color) : FrameRecord::DrawCopy(r, t, c.source, c.at, c.color);
        break;
      case Call::Fill:
        recorded ? record.Fill(&c.at, c.color) : FrameRecord::DrawFill(r, &c.at, c.color);
        break;
      case Call::Clip:
        // SDL's function returns an int, and the cast makes both arms of the conditional void.
        recorded ? record.Clip(&c.at) : void(SDL_RenderSetClipRect(r, &c.at));
        break;
      case Call::Unclip:
        recorded ? record.Clip(nullptr) : void(SDL_RenderSetClipRect(r, nullptr));
        break;
    }
  }
  if (recorded) record.Play(r);
  // SDL may queue drawing commands, so without the flush the surface could be read before they
  // have reached it.
  SDL_RenderFlush(r);
  return frame.Pixels();
}

// Without blending a copy replaces what lies under it, even where its own pixels are transparent,
// which is why such copies count as covering.
constexpr SDL_BlendMode kNone = SDL_BLENDMODE_NONE;
constexpr SDL_BlendMode kBlend = SDL_BLENDMODE_BLEND;

// Played, a record leaves out what later opaque drawing overwrites: the picture must be the one
// drawn call by call, however the layers overlap, are clipped or reach off the frame.
TEST(FrameRecordPlay, LeavingOutWhatIsOverwrittenKeepsThePicture) {
  const SDL_Rect whole{0, 0, 40, 40};
  struct Case {
    const char* what;
    std::vector<Call> calls;
  };
  // In the second case the opaque pieces span x 0 to 30 and 30 to 70 on rows 15 to 24, so only
  // together do they cover the 64-pixel width. In the clipped case the copy of 40 by 40 covers
  // just 10 to 24 both ways, and what lies under the rest must still be drawn. In the last, the
  // copy at x -45 ends at -5 and the one at y 70 starts below the frame.
  const Case cases[] = {
      {"layers, each partly under opaque ones drawn later",
       {Copy(1, kBlend, whole, {-10, 0, 40, 40}), Copy(0, kNone, whole, {20, 10, 40, 40}),
        Copy(2, kBlend, whole, {5, 20, 40, 40}), Copy(0, kNone, {0, 5, 40, 20}, {0, 30, 40, 20}),
        Copy(1, kBlend, {3, 3, 30, 30}, {30, 30, 30, 30})}},
      {"side by side opaque pieces covering a row together",
       {Copy(1, kNone, whole, {0, 0, 40, 40}), Copy(2, kBlend, whole, {10, 10, 40, 40}),
        Copy(0, kNone, {0, 0, 30, 10}, {0, 15, 30, 10}), Copy(0, kNone, {0, 20, 40, 10}, {30, 15, 40, 10})}},
      {"a hole of a later opaque copy's rows: an opaque copy covers all of its rectangle",
       {Copy(1, kBlend, whole, {0, 0, 40, 40}), Copy(2, kNone, whole, {8, 8, 40, 40})}},
      {"a tinted and a see-through opaque copy cover too",
       {Copy(1, kBlend, whole, {0, 0, 40, 40}), Copy(0, kNone, whole, {12, 0, 40, 40}, {200, 90, 40, 255}),
        Copy(2, kNone, whole, {0, 30, 40, 40}, {255, 255, 255, 60})}},
      {"tinted and see-through copies under opaque ones",
       {Copy(1, kBlend, whole, {0, 0, 40, 40}, {90, 200, 120, 180}), Copy(0, kNone, whole, {20, 20, 40, 40})}},
      {"a clipped opaque copy covers only what the clip lets through",
       {Copy(1, kBlend, whole, {0, 0, 40, 40}), {Call::Clip, 0, kBlend, {}, {10, 10, 15, 15}},
        Copy(0, kNone, whole, {0, 0, 40, 40}), {Call::Unclip}, Copy(2, kBlend, whole, {30, 30, 40, 40})}},
      {"a copy under a clip, covered outside it",
       {{Call::Clip, 0, kBlend, {}, {0, 0, 50, 30}}, Copy(1, kBlend, whole, {0, 0, 40, 40}), {Call::Unclip},
        Copy(0, kNone, {0, 0, 40, 10}, {0, 25, 40, 10})}},
      {"fills cover and are covered",
       {Copy(2, kBlend, whole, {0, 0, 40, 40}), {Call::Fill, 0, kBlend, {}, {5, 5, 20, 50}, {30, 60, 90, 255}},
        Copy(1, kBlend, whole, {15, 15, 40, 40}), Copy(0, kNone, whole, {30, 0, 40, 40})}},
      {"a stretched opaque copy covers, a stretched copy under it is drawn whole",
       {Copy(1, kBlend, {0, 0, 20, 20}, {0, 0, 50, 50}), Copy(0, kNone, {0, 0, 10, 40}, {10, 10, 30, 40})}},
      {"a source reaching past its texture is drawn as recorded",
       {Copy(1, kBlend, {20, 20, 40, 40}, {0, 0, 40, 40}), Copy(0, kNone, whole, {25, 25, 40, 40})}},
      {"copies off the frame and wholly covered",
       {Copy(1, kBlend, whole, {-45, 10, 40, 40}), Copy(2, kBlend, whole, {10, 70, 40, 40}),
        Copy(1, kBlend, {0, 0, 20, 20}, {12, 12, 20, 20}), Copy(0, kNone, whole, {5, 5, 40, 40})}},
  };
  for (const Case& c : cases) {
    const std::vector<Uint32> straight = Drawn(c.calls, false);
    const std::vector<Uint32> played = Drawn(c.calls, true);
    int differing = 0;
    // Counting the differences keeps a failure to one number instead of two dumps of 4096 pixels.
    for (std::size_t i = 0; i < straight.size(); ++i) differing += straight[i] != played[i];
    EXPECT_EQ(differing, 0) << c.what;
  }
}

}  // namespace
