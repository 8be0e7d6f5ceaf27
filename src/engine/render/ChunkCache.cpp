#include "engine/render/ChunkCache.h"

#include <algorithm>

namespace engine {
namespace {
// A chunk the view left two seconds ago is more likely gone for good than coming back.
constexpr std::uint64_t kKeepFrames = 120;
// Enough for every layer of a full-screen level at 1080p with a chunk's margin around it.
constexpr std::size_t kBudgetBytes = 24u << 20;

/// Reads back the chunk the renderer aims at: what of it shows and which rows are opaque.
void Survey(SDL_Renderer* renderer, ChunkCache::Chunk& chunk) {
  const int w = chunk.width, h = chunk.height;
  std::vector<Uint32> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  chunk.shown = {0, 0, w, h};
  chunk.solidTop = chunk.solidRows = 0;
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) != 0) return;
  int left = w, right = -1, top = h, bottom = -1;
  int runTop = 0;
  for (int y = 0; y < h; ++y) {
    const Uint32* row = pixels.data() + static_cast<std::ptrdiff_t>(y) * w;
    bool solid = true;
    for (int x = 0; x < w; ++x) {
      const Uint32 alpha = row[x] >> 24;
      solid = solid && alpha == 0xff;
      if (alpha == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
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
  for (auto& [key, chunk] : chunks_) SDL_DestroyTexture(chunk.texture);
}

void ChunkCache::Drop(std::unordered_map<Key, Chunk, KeyHash>::iterator it) {
  SDL_DestroyTexture(it->second.texture);
  bytes_ -= static_cast<std::size_t>(it->second.width) * static_cast<std::size_t>(it->second.height) * 4;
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

const ChunkCache::Chunk* ChunkCache::Get(const Key& key, std::span<const std::int64_t> content, int width, int height,
                                         const std::function<void()>& draw) {
  if (width <= 0 || height <= 0) return nullptr;
  auto it = chunks_.find(key);
  if (it != chunks_.end() && (it->second.width != width || it->second.height != height)) {
    Drop(it);
    it = chunks_.end();
  }
  if (it == chunks_.end()) {
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    MakeRoom(size);
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!texture) return nullptr;
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    bytes_ += size;
    it = chunks_.emplace(key, Chunk{texture, width, height, {0, 0, 0, 0}, 0, 0, {}, 0}).first;
  }
  Chunk& chunk = it->second;
  chunk.usedFrame = frame_;
  if (chunk.content.size() == content.size() && std::equal(content.begin(), content.end(), chunk.content.begin())) {
    return &chunk;
  }
  chunk.content.assign(content.begin(), content.end());
  DrawIntoTexture(renderer_, chunk.texture, [&] {
    draw();
    Survey(renderer_, chunk);
  });
  ++builds_;
  return &chunk;
}

void ChunkCache::EndFrame() {
  for (auto it = chunks_.begin(); it != chunks_.end();) {
    auto next = std::next(it);
    if (it->second.usedFrame + kKeepFrames < frame_) Drop(it);
    it = next;
  }
  ++frame_;
}

}  // namespace engine
