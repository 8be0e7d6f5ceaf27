#pragma once
#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// Software drawing only: parts of the picture that stay the same from frame to frame (a block
/// of a tilemap's cells at the camera's zoom) drawn once into a texture of their own, then copied
/// whole and unscaled, which costs a fraction of scaling and blending every piece again.
class ChunkCache {
 public:
  struct Key {
    int owner;  // the renderer's instance id
    /// Which part of the owner at which zoom (a tilemap's chunk and its cell size in pixels, a
    /// sprite's piece and its size on screen): a zoom draws anew.
    std::array<float, 6> part;
    bool operator==(const Key&) const = default;
  };
  struct Chunk {
    /// Holds `shown` only: the rest is transparent and costs neither memory nor copying. Null
    /// when the chunk shows nothing.
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    /// The smallest rectangle of the chunk holding every pixel that is not fully transparent.
    SDL_Rect shown{0, 0, 0, 0};
    /// The longest run of whole rows that are fully opaque, copied without blending: the whole
    /// chunk when it is opaque, nothing when no row is.
    int solidTop = 0, solidRows = 0;
    std::vector<std::int64_t> content;
    std::uint64_t usedFrame = 0;
    /// The texture's row holding each row of `shown`, where rows of the opaque run that repeat
    /// the one above are kept once (a picture magnified several times over); empty when the
    /// texture holds every row of `shown` in order.
    std::vector<int> rowOf;

    int KeptRow(int y) const { return rowOf.empty() ? y - shown.y : rowOf[static_cast<std::size_t>(y - shown.y)]; }
    int keptRows() const { return rowOf.empty() ? shown.h : rowOf.back() + 1; }
  };

  /// `frameFormat`: the pixel format of the frame drawn into, which opaque chunks take so that
  /// copying one is a plain copy of memory.
  ChunkCache(SDL_Renderer* renderer, Uint32 frameFormat) : renderer_(renderer), frameFormat_(frameFormat) {}
  ~ChunkCache();
  ChunkCache(const ChunkCache&) = delete;
  ChunkCache& operator=(const ChunkCache&) = delete;

  /// The `width` x `height` chunk at `key` showing `content`: kept from an earlier frame when it
  /// showed the same, else cleared to transparent and drawn by `draw` with the renderer aimed at
  /// it. Null when no texture can be made, and when this frame has built about its own number of
  /// pixels in chunks already and `sameDrawnDirectly` says that drawing the pieces straight onto
  /// the frame gives the same picture: the caller does that, and a later frame keeps them. A
  /// level's first frame would otherwise build a screenful several times over before it shows.
  const Chunk* Get(const Key& key, std::span<const std::int64_t> content, int width, int height,
                   const std::function<void()>& draw, const std::function<bool()>& sameDrawnDirectly = {});
  /// Once a frame: drops the chunks no frame has used for a while.
  void EndFrame();

  std::size_t bytes() const { return bytes_; }
  /// Chunks drawn anew since the cache was made.
  int builds() const { return builds_; }

 private:
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  void Drop(std::unordered_map<Key, Chunk, KeyHash>::iterator it);
  /// Moves what `chunk` shows out of `full` into a texture of its own size (in the frame's
  /// format when it is opaque); null when nothing shows.
  SDL_Texture* Trim(SDL_Texture* full, Chunk& chunk);
  /// Drops the least recently used chunks until `incoming` more bytes fit the budget.
  void MakeRoom(std::size_t incoming);

  SDL_Renderer* renderer_;
  Uint32 frameFormat_;
  std::unordered_map<Key, Chunk, KeyHash> chunks_;
  std::size_t builtThisFrame_ = 0;  // pixels
  std::uint64_t frame_ = 1;
  std::size_t bytes_ = 0;
  int builds_ = 0;
};

/// Calls `draw` with `renderer` aimed at `target`, cleared to transparent, then aims it back
/// where it was with its clip rectangle as it was.
void DrawIntoTexture(SDL_Renderer* renderer, SDL_Texture* target, const std::function<void()>& draw);

}  // namespace engine
