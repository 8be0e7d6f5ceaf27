#pragma once
#include <SDL.h>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// Software drawing fills a turned quad pixel by pixel but copies a straight one whole, so a
/// turned sprite part (a projectile, a splat) is turned once and copied straight from then on.
/// The parts share a few large page textures rather than a texture each: a run of turned
/// sprites is then one batch, and each part remembers which of its pixels show anything, so
/// that a copy skips its transparent corners.
class TurnedParts {
 public:
  /// What a turned sprite names as its batch texture: whatever its atlas, its part lies on the
  /// shared pages.
  static constexpr std::uint64_t kBatchTexture = ~std::uint64_t{0};

  explicit TurnedParts(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~TurnedParts();
  TurnedParts(const TurnedParts&) = delete;
  TurnedParts& operator=(const TurnedParts&) = delete;

  struct Part {
    SDL_Texture* page = nullptr;  // null when it cannot be made
    int pageSide = 0;             // pages are square
    SDL_Rect box{};               // the turned part's bounding box on its page
    SDL_Rect shown{};             // what of the box is not fully transparent, from its top-left
  };
  struct Key {
    SDL_Texture* source = nullptr;
    std::array<float, 4> uv{};  // left, top, right, bottom
    int turn = 0, w = 0, h = 0;
    bool mirror = false;
    bool operator==(const Key&) const = default;
  };
  /// The last part a sprite drew, kept with the sprite: most sprites turn by less than a
  /// 256th of a turn from one frame to the next, and the sprite is at hand where the store's
  /// table, thousands of parts long, is not.
  struct Memo {
    Key key;
    const Part* part = nullptr;
    std::uint64_t clears = 0;
  };
  /// The part of `source` at texture coordinates `uvs` (bottom-left, bottom-right, top-right,
  /// top-left) drawn as a `w` x `h` pixel quad turned by `turn` 256ths of a full turn,
  /// mirrored when `mirror`. Made on first use, into the render target of its own and back:
  /// what is queued for the frame may be drawn later, as no page it uses is ever redrawn.
  /// `memo`, when given, is looked at first and then holds this part.
  const Part& Get(SDL_Texture* source, const std::array<Vec2, 4>& uvs, int turn, int w, int h, bool mirror,
                  Memo* memo = nullptr);

  /// Once a frame is shown: a store grown past its size starts over, so that zooms and angles
  /// that come and go cannot make it grow for ever. Never during a frame, whose queued quads
  /// may still name a page.
  void EndFrame();
  /// Drops every part (a source texture is going).
  void Clear();

  std::size_t size() const { return parts_.size(); }
  /// Counts every part made and every start over: what the pages show changed when it did.
  std::uint64_t changes() const { return changes_; }
  std::size_t pages() const { return pages_.size(); }

 private:
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  struct Page {
    SDL_Texture* texture;
    int size;
    int x = 0, y = 0, rowHeight = 0;  // where the next part goes, in rows of parts
  };
  /// The part at `key`, made when it is missing.
  const Part& Find(const Key& key);
  /// Room for a `w` x `h` box on the last page or a new one; false when no page can be made.
  bool Place(int w, int h, Part& part);

  SDL_Renderer* renderer_;
  std::unordered_map<Key, Part, KeyHash> parts_;
  std::vector<Page> pages_;
  std::vector<Uint32> pixels_;  // a part read back, reused
  std::uint64_t changes_ = 0;
  // Unique among every store of the run, so that a memo never finds a part of another store.
  std::uint64_t clears_ = NextClear();
  static std::uint64_t NextClear();
};

}  // namespace engine
