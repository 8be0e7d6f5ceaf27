#include "engine/render/TurnedParts.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>

#include "engine/render/ChunkCache.h"

namespace engine {
namespace {
// Zooms and angles come and go; a store past this many parts starts over.
constexpr std::size_t kMostParts = 4096;
// The first page is small, so a level with a few turned sprites keeps little; the pages after
// it grow to this side, so a fight full of them draws from few.
constexpr int kFirstPage = 256;
constexpr int kLargestPage = 1024;

/// The smallest box holding every pixel of `pixels` (`w` x `h`) that is not fully transparent;
/// empty when there is none.
SDL_Rect Shown(const std::vector<Uint32>& pixels, int w, int h) {
  int left = w, right = -1, top = h, bottom = -1;
  for (int y = 0; y < h; ++y) {
    const Uint32* row = pixels.data() + static_cast<std::ptrdiff_t>(y) * w;
    for (int x = 0; x < w; ++x) {
      if ((row[x] >> 24) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = y;
    }
  }
  return right < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{left, top, right - left + 1, bottom - top + 1};
}
}  // namespace

TurnedParts::~TurnedParts() { Clear(); }

std::size_t TurnedParts::KeyHash::operator()(const Key& k) const {
  // Every lookup of a frame's turned sprites comes through here: plain bits, no byte hashing.
  std::uint64_t h = reinterpret_cast<std::uintptr_t>(k.source);
  auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 0x9e3779b97f4a7c15ull; };
  for (float f : k.uv) mix(std::bit_cast<std::uint32_t>(f));
  mix(static_cast<std::uint64_t>(k.turn) << 40 | static_cast<std::uint64_t>(k.w) << 20 |
      static_cast<std::uint64_t>(k.h) << 1 | static_cast<std::uint64_t>(k.mirror));
  return static_cast<std::size_t>(h ^ (h >> 29));
}

void TurnedParts::Clear() {
  for (const Page& page : pages_) SDL_DestroyTexture(page.texture);
  pages_.clear();
  parts_.clear();
  ++changes_;
  clears_ = NextClear();
}

std::uint64_t TurnedParts::NextClear() {
  static std::atomic<std::uint64_t> next{1};  // 0 is a memo that holds nothing
  return next++;
}

void TurnedParts::EndFrame() {
  if (parts_.size() > kMostParts) Clear();
}

bool TurnedParts::Place(int w, int h, Part& part) {
  if (!pages_.empty()) {
    Page& page = pages_.back();
    if (page.x + w > page.size) {  // the row is full: the next starts under it
      page.y += page.rowHeight;
      page.x = page.rowHeight = 0;
    }
    if (page.x + w <= page.size && page.y + h <= page.size) {
      part.page = page.texture;
      part.pageSide = page.size;
      part.box = {page.x, page.y, w, h};
      page.x += w;
      page.rowHeight = std::max(page.rowHeight, h);
      return true;
    }
  }
  // Sides of a power of two keep a part's texture coordinates exact.
  const int grown = std::min(kLargestPage, kFirstPage << std::min<std::size_t>(pages_.size(), 8));
  const int size = std::max(grown, static_cast<int>(std::bit_ceil(static_cast<unsigned>(std::max(w, h)))));
  SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, size, size);
  if (!texture) return false;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  pages_.push_back({texture, size, w, 0, h});
  part.page = texture;
  part.pageSide = size;
  part.box = {0, 0, w, h};
  return true;
}

const TurnedParts::Part& TurnedParts::Get(SDL_Texture* source, const std::array<Vec2, 4>& uvs, int turn, int w,
                                          int h, bool mirror, Memo* memo) {
  const Key key{source, {uvs[0].x, uvs[2].y, uvs[2].x, uvs[0].y}, turn, w, h, mirror};
  // Parts stay where they are in the table until it is cleared.
  if (memo && memo->clears == clears_ && memo->key == key) return *memo->part;
  const Part& part = Find(key);
  if (memo) *memo = {key, &part, clears_};
  return part;
}

const TurnedParts::Part& TurnedParts::Find(const Key& key) {
  if (auto it = parts_.find(key); it != parts_.end()) return it->second;
  Part& part = parts_[key];  // stays without a page when it cannot be made
  ++changes_;
  SDL_Texture* source = key.source;
  const int turn = key.turn, w = key.w, h = key.h;
  const bool mirror = key.mirror;
  const auto [left, top, right, bottom] = key.uv;
  const Vec2 uvs[4] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
  const float angle = static_cast<float>(turn) * 2 * 3.14159265f / 256;
  const Vec2 e1 = Vec2(std::cos(angle), std::sin(angle)) * static_cast<float>(w);
  const Vec2 e2 = (mirror ? Vec2(-std::sin(angle), std::cos(angle)) : Vec2(std::sin(angle), -std::cos(angle))) *
                  static_cast<float>(h);
  const int width = static_cast<int>(std::ceil(std::abs(e1.x) + std::abs(e2.x))) + 2;
  const int height = static_cast<int>(std::ceil(std::abs(e1.y) + std::abs(e2.y))) + 2;
  // Turned in a texture of exactly its size, so that it is the same to the pixel wherever on
  // a page it then goes.
  SDL_Texture* turned = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
  if (!turned) return part;
  pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  bool read = false;
  DrawIntoTexture(renderer_, turned, [&] {
    const Vec2 centre(static_cast<float>(width) / 2, static_cast<float>(height) / 2);
    const Vec2 corners[4] = {centre - (e1 + e2) / 2.0f, centre + (e1 - e2) / 2.0f, centre + (e1 + e2) / 2.0f,
                             centre - (e1 - e2) / 2.0f};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {{corners[i].x, corners[i].y}, {255, 255, 255, 255}, {uvs[i].x, uvs[i].y}};
    const int indices[6] = {0, 1, 3, 1, 2, 3};
    // Copied as it is, alpha and all: blending would darken the part's soft edges.
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(renderer_, source, v, 4, indices, 6);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
    read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels_.data(), width * 4) == 0;
  });
  SDL_DestroyTexture(turned);
  if (!read || !Place(width, height, part) ||
      SDL_UpdateTexture(part.page, &part.box, pixels_.data(), width * 4) != 0) {
    part.page = nullptr;
    return part;
  }
  part.shown = Shown(pixels_, width, height);
  return part;
}

}  // namespace engine
