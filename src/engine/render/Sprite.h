#pragma once
// Sprites come from atlases: "sprites/NAME.png" with "sprites/NAME.json" beside it,
//   {"image": "NAME.png", "pixelsPerUnit": 32,
//    "sprites": {"idle_0": {"x": 0, "y": 0, "w": 32, "h": 32, "pivot": [0.5, 0], "border": [l, b, r, t]}},
//    "tiles": ["grass", "dirt"]}
// with x, y from the top-left of the image, the pivot normalised from the sprite's bottom-left
// and the optional 9-slice border in pixels. An asset path names one sprite:
// "sprites/NAME.png#idle_0"; a path without "#frame" is the whole image as one sprite.
#include <SDL.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Bitmap;

struct Sprite {
  std::string name;
  std::shared_ptr<Bitmap> texture;
  /// In texture pixels, y from the top.
  SDL_Rect rect{0, 0, 0, 0};
  /// Normalised, from the bottom-left of the rect.
  Vec2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 32;
  /// 9-slice border in pixels: left, bottom, right, top.
  Vec4 border{0, 0, 0, 0};

  /// Size in world units.
  Vec2 size() const {
    return {static_cast<float>(rect.w) / pixelsPerUnit, static_cast<float>(rect.h) / pixelsPerUnit};
  }
  /// Every pixel of the rect fully opaque; found the first time it is asked.
  bool Opaque() const;
  /// Every pixel of the rect fully opaque or fully transparent (pixel art): drawn scaled and
  /// blended, it lands exactly as a plain copy of it would. Found the first time it is asked.
  bool HardEdged() const;

 private:
  /// Whether every alpha of the rect passes `test`; false when the rect is outside the image.
  template <class Test>
  bool EveryAlpha(Test test) const;
  mutable std::optional<bool> opaque_;
  mutable std::optional<bool> hardEdged_;
};

class Atlas {
 public:
  /// The atlas at "sprites/NAME.json" (or its ".png"), read once and cached; nullptr with
  /// `error` naming the file and the field when it is missing or broken.
  static std::shared_ptr<Atlas> Load(const std::string& path, std::string& error);
  /// Forgets every cached atlas (tests that swap the assets folder).
  static void ClearCache();

  const std::string& path() const { return path_; }
  const std::shared_ptr<Bitmap>& texture() const { return texture_; }
  /// The sprite called `name`, or nullptr.
  std::shared_ptr<Sprite> Find(const std::string& name) const;
  /// Tile index to sprite (for tilemaps); nullptr past the end of the list or for a tile whose
  /// sprite the atlas lacks.
  std::shared_ptr<Sprite> Tile(int index) const;
  std::size_t tileCount() const { return tiles_.size(); }

 private:
  std::string path_;
  std::shared_ptr<Bitmap> texture_;
  std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites_;
  std::vector<std::shared_ptr<Sprite>> tiles_;
};

/// Loads "sprites/NAME.png#frame" (what Asset<Sprite> fields use); nullptr with `error`.
std::shared_ptr<Sprite> LoadSprite(const std::string& path, std::string& error);

}  // namespace engine
