#include "engine/render/ChunkCache.h"

#include <algorithm>

namespace engine {
namespace {
// A chunk the view left two seconds ago is more likely gone for good than coming back.
constexpr std::uint64_t kKeepFrames = 120;
// Enough for every layer of a full-screen level at 1080p with a chunk's margin around it.
constexpr std::size_t kBudgetBytes = 24u << 20;
constexpr int kSurveyRows = 32;

/// Reads back the chunk the renderer aims at: what of it shows, which rows are opaque and which
/// repeat the row above.
void Survey(SDL_Renderer* renderer, ChunkCache::Chunk& chunk, std::vector<char>& sameAsAbove) {
  const int w = chunk.width, h = chunk.height;
  // Read a band of rows at a time: a whole screen-sized chunk read at once would double the
  // memory its build needs at the moment the cache is at its fullest.
  const int band = std::min(h, kSurveyRows);
  std::vector<Uint32> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(band));
  std::vector<Uint32> above(static_cast<std::size_t>(w));
  sameAsAbove.assign(static_cast<std::size_t>(h), 0);
  chunk.shown = {0, 0, w, h};
  chunk.solidTop = chunk.solidRows = 0;
  int left = w, right = -1, top = h, bottom = -1;
  int runTop = 0;
  for (int y = 0; y < h; ++y) {
    if (y % band == 0) {
      if (y > 0) std::copy_n(pixels.data() + static_cast<std::ptrdiff_t>(band - 1) * w, w, above.data());
      const SDL_Rect rows{0, y, w, std::min(band, h - y)};
      if (SDL_RenderReadPixels(renderer, &rows, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) != 0) {
        chunk.shown = {0, 0, w, h};
        chunk.solidTop = chunk.solidRows = 0;
        sameAsAbove.assign(static_cast<std::size_t>(h), 0);
        return;
      }
    }
    const Uint32* row = pixels.data() + static_cast<std::ptrdiff_t>(y % band) * w;
    if (y > 0) sameAsAbove[static_cast<std::size_t>(y)] = std::equal(row, row + w, y % band ? row - w : above.data());
    // Passes over the whole row with no branch a pixel: a level's first frame surveys millions.
    Uint32 all = ~Uint32{0};
    for (int x = 0; x < w; ++x) all &= row[x];
    const bool solid = all >> 24 == 0xff;
    auto shows = [](Uint32 pixel) { return pixel >> 24 != 0; };
    const Uint32* first = solid ? row : std::find_if(row, row + w, shows);
    if (first != row + w) {
      const Uint32* last = std::find_if(std::reverse_iterator(row + w), std::reverse_iterator(first), shows).base() - 1;
      left = std::min(left, static_cast<int>(first - row));
      right = std::max(right, static_cast<int>(last - row));
      top = std::min(top, y);
      bottom = y;
    }
    if (!solid) {
      runTop = y + 1;
    } else if (y + 1 - runTop > chunk.solidRows) {
      chunk.solidTop = runTop;
      chunk.solidRows = y + 1 - runTop;
    }
  }
  chunk.shown = right < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{left, top, right - left + 1, bottom - top + 1};
}

/// Keeps once each row of the opaque run that repeats the one above, where most of them do: a
/// row copied several times costs what copying it once did, and only a few extra copies.
void KeepRepeatsOnce(ChunkCache::Chunk& chunk, const std::vector<char>& sameAsAbove) {
  const int top = chunk.solidTop, end = chunk.solidTop + chunk.solidRows;
  int repeats = 0;
  for (int y = top + 1; y < end; ++y) repeats += sameAsAbove[static_cast<std::size_t>(y)];
  if (chunk.solidRows == 0 || repeats * 3 < chunk.solidRows * 2) return;
  chunk.rowOf.resize(static_cast<std::size_t>(chunk.shown.h));
  int kept = -1;
  for (int y = chunk.shown.y; y < chunk.shown.y + chunk.shown.h; ++y) {
    if (y <= top || y >= end || !sameAsAbove[static_cast<std::size_t>(y)]) ++kept;
    chunk.rowOf[static_cast<std::size_t>(y - chunk.shown.y)] = kept;
  }
}
}  // namespace

void DrawIntoTexture(SDL_Renderer* renderer, SDL_Texture* target, const std::function<void()>& draw) {
  SDL_Texture* previous = SDL_GetRenderTarget(renderer);
  SDL_Rect clip;
  SDL_RenderGetClipRect(renderer, &clip);
  const bool clipped = SDL_RenderIsClipEnabled(renderer);
  SDL_SetRenderTarget(renderer, target);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
  SDL_RenderClear(renderer);
  draw();
  SDL_SetRenderTarget(renderer, previous);
  if (clipped) SDL_RenderSetClipRect(renderer, &clip);
}

std::size_t ChunkCache::KeyHash::operator()(const Key& k) const {
  std::size_t h = std::hash<int>()(k.owner);
  auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
  for (float f : k.part) mix(std::hash<float>()(f));
  return h;
}

ChunkCache::~ChunkCache() {
  for (auto& [key, chunk] : chunks_) {
    if (chunk.texture) SDL_DestroyTexture(chunk.texture);
  }
}

namespace {
std::size_t BytesOf(int w, int h) { return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4; }
std::size_t BytesOf(const ChunkCache::Chunk& c) { return BytesOf(c.shown.w, c.keptRows()); }

SDL_Texture* MakeTarget(SDL_Renderer* renderer, int width, int height, Uint32 format = SDL_PIXELFORMAT_ARGB8888) {
  SDL_Texture* texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, width, height);
  if (texture) SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  return texture;
}
}  // namespace

void ChunkCache::Drop(std::unordered_map<Key, Chunk, KeyHash>::iterator it) {
  if (it->second.texture) {
    SDL_DestroyTexture(it->second.texture);
    bytes_ -= BytesOf(it->second);
  }
  chunks_.erase(it);
}

void ChunkCache::MakeRoom(std::size_t incoming) {
  while (!chunks_.empty() && bytes_ + incoming > kBudgetBytes) {
    auto oldest = std::min_element(chunks_.begin(), chunks_.end(),
                                   [](const auto& a, const auto& b) { return a.second.usedFrame < b.second.usedFrame; });
    // What this frame drew stays: dropping it would only build it again next frame.
    if (oldest->second.usedFrame == frame_) return;
    Drop(oldest);
  }
}

SDL_Texture* ChunkCache::Trim(SDL_Texture* full, Chunk& chunk) {
  const bool whole = chunk.shown.w == chunk.width && chunk.shown.h == chunk.height;
  const bool opaque = whole && chunk.solidRows == chunk.height;
  if (whole && chunk.rowOf.empty() && (!opaque || frameFormat_ == SDL_PIXELFORMAT_ARGB8888)) return full;
  if (chunk.shown.w <= 0) {
    SDL_DestroyTexture(full);
    return nullptr;
  }
  SDL_Texture* trimmed = MakeTarget(renderer_, chunk.shown.w, chunk.keptRows(), opaque ? frameFormat_ : Uint32{SDL_PIXELFORMAT_ARGB8888});
  if (!trimmed) {
    chunk.shown = {0, 0, chunk.width, chunk.height};  // kept whole, transparent parts and all
    chunk.rowOf.clear();
    return full;
  }
  DrawIntoTexture(renderer_, trimmed, [&] {
    SDL_SetTextureBlendMode(full, SDL_BLENDMODE_NONE);
    // Each kept row once, from the first row it stands for.
    const SDL_Rect& shown = chunk.shown;
    for (int y = shown.y; y < shown.y + shown.h;) {
      int end = y + 1;
      while (end < shown.y + shown.h && chunk.KeptRow(end) == chunk.KeptRow(end - 1) + 1) ++end;
      const SDL_Rect from{shown.x, y, shown.w, end - y}, to{0, chunk.KeptRow(y), shown.w, end - y};
      SDL_RenderCopy(renderer_, full, &from, &to);
      while (end < shown.y + shown.h && chunk.KeptRow(end) == chunk.KeptRow(end - 1)) ++end;
      y = end;
    }
  });
  SDL_DestroyTexture(full);
  return trimmed;
}

const ChunkCache::Chunk* ChunkCache::Get(const Key& key, std::span<const std::int64_t> content, int width, int height,
                                         const std::function<void()>& draw,
                                         const std::function<bool()>& sameDrawnDirectly) {
  if (width <= 0 || height <= 0) return nullptr;
  auto it = chunks_.find(key);
  if (it != chunks_.end()) {
    Chunk& kept = it->second;
    if (kept.width == width && kept.height == height && std::equal(content.begin(), content.end(),
                                                                   kept.content.begin(), kept.content.end())) {
      kept.usedFrame = frame_;
      return &kept;
    }
    Drop(it);
  }
  if (sameDrawnDirectly) {
    int frameWidth = 0, frameHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &frameWidth, &frameHeight);
    const std::size_t frame = static_cast<std::size_t>(frameWidth) * static_cast<std::size_t>(frameHeight);
    if (builtThisFrame_ >= frame && sameDrawnDirectly()) return nullptr;
  }
  builtThisFrame_ += static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // Drawn at full size, then only what shows is kept.
  const SDL_Rect whole{0, 0, width, height};
  MakeRoom(BytesOf(width, height));
  SDL_Texture* full = MakeTarget(renderer_, width, height);
  if (!full) return nullptr;
  Chunk chunk{nullptr, width, height, whole, 0, 0, {content.begin(), content.end()}, frame_, {}};
  std::vector<char> sameAsAbove;
  DrawIntoTexture(renderer_, full, [&] {
    draw();
    Survey(renderer_, chunk, sameAsAbove);
  });
  KeepRepeatsOnce(chunk, sameAsAbove);
  chunk.texture = Trim(full, chunk);
  bytes_ += BytesOf(chunk);
  ++builds_;
  return &chunks_.emplace(key, std::move(chunk)).first->second;
}

void ChunkCache::EndFrame() {
  builtThisFrame_ = 0;
  for (auto it = chunks_.begin(); it != chunks_.end();) {
    auto next = std::next(it);
    if (it->second.usedFrame + kKeepFrames < frame_) Drop(it);
    it = next;
  }
  ++frame_;
}

}  // namespace engine
