#include "engine/render/SpriteBatch.h"

#include <cmath>

#include "engine/render/Bitmap.h"
#include "engine/render/Display.h"
#include "engine/render/FrameRecord.h"
#include "engine/render/Sprite.h"

namespace engine {
namespace {

/// A run along one axis: where it lies in local units and which sprite pixels it shows.
struct Span1 {
  float from, to;
  float pixelFrom, pixelTo;
};

void Sliced1(float start, float length, float borderA, float borderB, float pixels, float unitsPerPixel,
             std::vector<Span1>& out) {
  float a = borderA * unitsPerPixel;
  float b = borderB * unitsPerPixel;
  if (a + b > length && a + b > 0) {
    const float shrink = length / (a + b);
    a *= shrink;
    b *= shrink;
  }
  const float end = start + length;
  const Span1 runs[3] = {{start, start + a, 0, borderA},
                         {start + a, end - b, borderA, pixels - borderB},
                         {end - b, end, pixels - borderB, pixels}};
  for (const Span1& r : runs) {
    if (r.to > r.from) out.push_back(r);
  }
}

void Tiled1(float start, float length, float tile, float offsetTiles, float pixels, std::vector<Span1>& out) {
  if (tile <= 0) return;
  const float end = start + length;
  float phase = offsetTiles - std::floor(offsetTiles);  // where in a tile the area starts, 0..1
  // A tiny remainder would be a sliver no pixel shows; stop a hair short of the end.
  for (float pos = start; pos < end - tile * 1e-4f;) {
    const float width = std::min((1.0f - phase) * tile, end - pos);
    out.push_back({pos, pos + width, phase * pixels, (phase + width / tile) * pixels});
    pos += width;
    phase = 0;
  }
}

}  // namespace

SDL_Color ToSdl(Color c) {
  auto channel = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

void BuildSpritePieces(const Sprite& sprite, SpriteDrawMode mode, const Rect& area, float unitsPerPixel,
                       Vec2 offset, std::vector<SpritePiece>& out) {
  const float w = static_cast<float>(sprite.rect.w);
  const float h = static_cast<float>(sprite.rect.h);
  const Vec2 size = area.size();
  std::vector<Span1> xs, ys;
  switch (mode) {
    case SpriteDrawMode::Simple:
      xs.push_back({area.min.x, area.max.x, 0, w});
      ys.push_back({area.min.y, area.max.y, 0, h});
      break;
    case SpriteDrawMode::Sliced:
      Sliced1(area.min.x, size.x, sprite.border.x, sprite.border.z, w, unitsPerPixel, xs);
      Sliced1(area.min.y, size.y, sprite.border.y, sprite.border.w, h, unitsPerPixel, ys);
      break;
    case SpriteDrawMode::Tiled:
      Tiled1(area.min.x, size.x, w * unitsPerPixel, offset.x, w, xs);
      Tiled1(area.min.y, size.y, h * unitsPerPixel, offset.y, h, ys);
      break;
  }
  for (const Span1& y : ys) {
    for (const Span1& x : xs) {
      out.push_back({{{x.from, y.from}, {x.to, y.to}}, {{x.pixelFrom, y.pixelFrom}, {x.pixelTo, y.pixelTo}}});
    }
  }
}

void SpriteBatch::AddQuad(SDL_Texture* texture, const std::array<Vec2, 4>& corners,
                          const std::array<Vec2, 4>& uvs, SDL_Color color) {
  // Keeps index values well inside int and each call a sensible size.
  constexpr std::size_t kMaxVertices = 4 * 4096;
  if (texture != texture_ || vertices_.size() >= kMaxVertices || !copies_.empty()) {
    Flush();
    texture_ = texture;
  }
  const int base = static_cast<int>(vertices_.size());
  for (int i = 0; i < 4; ++i) {
    const auto k = static_cast<std::size_t>(i);
    vertices_.push_back({{corners[k].x, corners[k].y}, color, {uvs[k].x, uvs[k].y}});
  }
  // Split along the bottom-right to top-left diagonal: SDL's software renderer recognises that
  // pair as a rectangle and copies it whole, many times faster than filling two triangles.
  for (int i : {0, 1, 3, 1, 2, 3}) indices_.push_back(base + i);
  ++stats_.quads;
}

void SpriteBatch::AddCopy(SDL_Texture* texture, const SDL_Rect& source, const SDL_Rect& at, SDL_Color color) {
  if (texture != texture_ || !vertices_.empty()) {
    Flush();
    texture_ = texture;
  }
  copies_.push_back({source, at, color});
  ++stats_.quads;
}

namespace {
/// The texture coordinates of a piece's corners, bottom-left first and anticlockwise.
std::array<Vec2, 4> PieceUvs(const Sprite& sprite, const SpritePiece& p) {
  const float texW = static_cast<float>(sprite.texture->width());
  const float texH = static_cast<float>(sprite.texture->height());
  const float left = static_cast<float>(sprite.rect.x);
  const float bottom = static_cast<float>(sprite.rect.y + sprite.rect.h);  // texture rows run down
  const Vec2 px[4] = {p.pixels.min, {p.pixels.max.x, p.pixels.min.y}, p.pixels.max, {p.pixels.min.x, p.pixels.max.y}};
  std::array<Vec2, 4> uvs;
  for (std::size_t i = 0; i < 4; ++i) uvs[i] = {(left + px[i].x) / texW, (bottom - px[i].y) / texH};
  return uvs;
}

/// The texture coordinates of `rect` of a turned part's page, bottom-left first and anticlockwise.
std::array<Vec2, 4> PageUvs(const TurnedParts::Part& part, const SDL_Rect& rect) {
  const auto side = static_cast<float>(part.pageSide);
  const float l = static_cast<float>(rect.x) / side, r = static_cast<float>(rect.x + rect.w) / side;
  const float t = static_cast<float>(rect.y) / side, b = static_cast<float>(rect.y + rect.h) / side;
  return {Vec2(l, b), Vec2(r, b), Vec2(r, t), Vec2(l, t)};
}
}  // namespace

void SpriteBatch::AddQuad(SDL_Texture* texture, const SDL_Rect& at, const std::array<Vec2, 4>& uvs, SDL_Color color) {
  const auto left = static_cast<float>(at.x), top = static_cast<float>(at.y);
  const auto right = static_cast<float>(at.x + at.w), bottom = static_cast<float>(at.y + at.h);
  AddQuad(texture, {Vec2(left, bottom), Vec2(right, bottom), Vec2(right, top), Vec2(left, top)}, uvs, color);
}

void SpriteBatch::Copy(SDL_Texture* texture, const SDL_Rect& source, int x, int y, SDL_Color color) {
  Flush();
  AddCopy(texture, source, {x, y, source.w, source.h}, color);
  Flush();
}

void SpriteBatch::Fill(const SDL_Rect* rect, SDL_Color color) {
  Flush();
  if (record_) {
    record_->Fill(rect, color);
  } else {
    FrameRecord::DrawFill(display_.renderer(), rect, color);
  }
}

void SpriteBatch::Clip(const SDL_Rect* rect) {
  Flush();
  if (record_) {
    record_->Clip(rect);
  } else {
    SDL_RenderSetClipRect(display_.renderer(), rect);
  }
}

void SpriteBatch::RecordInto(FrameRecord* record) {
  Flush();
  record_ = record;
}

SpriteBatch::Direct::Direct(SpriteBatch& batch) : batch_(batch), kept_(batch.record_) { batch.RecordInto(nullptr); }

SpriteBatch::Direct::~Direct() { batch_.RecordInto(kept_); }

void SpriteBatch::Emit(SDL_Texture* texture, const Sprite& sprite, std::span<const SpritePiece> pieces,
                       const Mat4& toScreen, SDL_Color color, bool wholePixels, TurnedParts::Memo* turned) {
  // Whole pixels are counted from the origin put on a whole pixel, so that the same local point
  // lands the same distance from it wherever the camera is: a block of cells drawn once and
  // copied later matches the cells drawn one by one.
  const Vec2 origin(toScreen[3]);
  const Vec2 wholeOrigin = glm::round(origin);
  // Only x and y matter and z is 0: the sums a full matrix product makes, in its order, for a
  // fraction of its work.
  auto along = [&toScreen](Vec2 l) {
    return Vec2(toScreen[0][0] * l.x + toScreen[1][0] * l.y, toScreen[0][1] * l.x + toScreen[1][1] * l.y);
  };
  for (const SpritePiece& p : pieces) {
    const Vec2 l[4] = {p.local.min, {p.local.max.x, p.local.min.y}, p.local.max, {p.local.min.x, p.local.max.y}};
    std::array<Vec2, 4> corners;
    for (std::size_t i = 0; i < 4; ++i) {
      corners[i] = wholePixels ? wholeOrigin + glm::round(along(l[i])) : along(l[i]) + origin;
    }
    const std::array<Vec2, 4> uvs = PieceUvs(sprite, p);
    if (display_.software() && EmitTurned(texture, corners, uvs, color, turned)) continue;
    AddQuad(texture, corners, uvs, color);
  }
}

bool SpriteBatch::EmitTurned(SDL_Texture* texture, const std::array<Vec2, 4>& corners,
                             const std::array<Vec2, 4>& uvs, SDL_Color color, TurnedParts::Memo* memo) {
  const Vec2 e1 = corners[1] - corners[0];
  const Vec2 e2 = corners[3] - corners[0];
  if (std::abs(e1.y) < 1e-3f && std::abs(e2.x) < 1e-3f) return false;
  const float w = glm::length(e1);
  const float h = glm::length(e2);
  constexpr float kLargestTurned = 256;  // pixels a side; bigger parts are rare and costly to keep
  if (w < 1 || h < 1 || w > kLargestTurned || h > kLargestTurned || std::abs(glm::dot(e1, e2)) > 1e-3f * w * h) {
    return false;
  }
  constexpr float kTurns = 256;  // a 256th of a turn is finer than a pixel at these sizes
  const int turn = static_cast<int>(std::lround(std::atan2(e1.y, e1.x) / (2 * glm::pi<float>()) * kTurns)) & 255;
  const bool mirror = e1.x * e2.y - e1.y * e2.x > 0;
  const TurnedParts::Part& part = display_.turnedParts()->Get(texture, uvs, turn, static_cast<int>(std::lround(w)),
                                                              static_cast<int>(std::lround(h)), mirror, memo);
  if (!part.page) return false;
  const Vec2 centre = (corners[0] + corners[2]) / 2.0f;
  const Vec2 half(static_cast<float>(part.box.w) / 2, static_cast<float>(part.box.h) / 2);
  const float left = centre.x - half.x, top = centre.y - half.y, right = centre.x + half.x, bottom = centre.y + half.y;
  // The renderer copies a straight quad to its corners cut to whole pixels. Where that keeps
  // the part's size, as it almost always does, only the pixels that show are copied.
  const SDL_Rect at{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                    static_cast<int>(bottom - top)};
  if (at.w == part.box.w && at.h == part.box.h) {
    if (part.shown.w > 0) {
      // A copy of whole pixels, told as one: the renderer would only find the rectangle in
      // the two triangles again.
      AddCopy(part.page, {part.box.x + part.shown.x, part.box.y + part.shown.y, part.shown.w, part.shown.h},
              {at.x + part.shown.x, at.y + part.shown.y, part.shown.w, part.shown.h}, color);
    }
    return true;
  }
  AddQuad(part.page, {Vec2(left, bottom), Vec2(right, bottom), Vec2(right, top), Vec2(left, top)},
          PageUvs(part, part.box), color);
  return true;
}

void SpriteBatch::DrawSprite(const Sprite& sprite, std::span<const SpritePiece> pieces, const Mat4& toScreen,
                             Color tint, float flash, bool wholePixels, TurnedParts::Memo* turned) {
  if (!sprite.texture || pieces.empty()) return;
  flash = std::clamp(flash, 0.0f, 1.0f);
  // At full flash the silhouette covers the sprite exactly, so the sprite itself is skipped.
  if (flash < 1.0f) {
    if (SDL_Texture* t = display_.Texture(sprite.texture, TextureVariant::Normal)) {
      Emit(t, sprite, pieces, toScreen, ToSdl(tint), wholePixels, turned);
    }
  }
  if (flash > 0.0f) {
    if (SDL_Texture* t = display_.Texture(sprite.texture, TextureVariant::Silhouette)) {
      Emit(t, sprite, pieces, toScreen, ToSdl({1, 1, 1, tint.a * flash}), wholePixels, nullptr);
    }
  }
}

void SpriteBatch::DrawPieceAt(const Sprite& sprite, const SpritePiece& piece, const SDL_Rect& at, Color tint) {
  SDL_Texture* texture = sprite.texture ? display_.Texture(sprite.texture, TextureVariant::Normal) : nullptr;
  if (!texture) return;
  AddQuad(texture, at, PieceUvs(sprite, piece), ToSdl(tint));
}

void SpriteBatch::DrawRect(const Rect& local, const Mat4& toScreen, Color color) {
  const Vec2 l[4] = {local.min, {local.max.x, local.min.y}, local.max, {local.min.x, local.max.y}};
  std::array<Vec2, 4> corners;
  for (std::size_t i = 0; i < 4; ++i) corners[i] = Vec2(toScreen * Vec4(l[i], 0, 1));
  AddQuad(nullptr, corners, {}, ToSdl(color));
}

void SpriteBatch::Flush() {
  if (vertices_.empty() && copies_.empty()) return;
  if (!vertices_.empty()) {
    if (record_) {
      record_->Geometry(texture_, vertices_, indices_);
    } else {
      FrameRecord::DrawGeometry(display_.renderer(), texture_, vertices_, indices_);
    }
  }
  for (const Copied& c : copies_) {
    if (record_) {
      record_->Copy(texture_, c.source, c.at, c.color);
    } else {
      FrameRecord::DrawCopy(display_.renderer(), texture_, c.source, c.at, c.color);
    }
  }
  ++stats_.batches;
  vertices_.clear();
  indices_.clear();
  copies_.clear();
}

}  // namespace engine
