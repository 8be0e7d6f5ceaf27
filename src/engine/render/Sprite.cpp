/*
 * Loads sprites, either a whole image or a named frame of an atlas described by JSON, and answers
 * questions about their alpha. LoadSprite picks the route by a '#' in the path; the atlas route
 * goes through Atlas::Load, which validates the JSON, loads the image and builds the sprites that
 * Find and Tile hand out. Loaded atlases stay in a shared cache until it is cleared, while whole
 * images are remembered only as long as someone holds them. The loader is registered with the
 * asset system during static initialisation.
 */
#include "engine/render/Sprite.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/Json.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneFile.h"
#include "engine/render/Bitmap.h"

namespace engine {
namespace {

using nlohmann::json;

// Holds strong references, keyed by the resolved JSON path, so an atlas outlives its users until
// ClearCache.
std::map<std::string, std::shared_ptr<Atlas>>& Cache() {
  static std::map<std::string, std::shared_ptr<Atlas>> cache;
  return cache;
}

bool EndsWith(const std::string& s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// An atlas may be named by its image: "hero.png" becomes "hero.json", so both spellings share one
// cache entry.
std::string JsonPathOf(const std::string& path) {
  if (EndsWith(path, ".png")) return path.substr(0, path.size() - 4) + ".json";
  return path;
}

// A missing key and a value such as 1.5 fail alike, leaving `out` untouched.
bool ReadInt(const json& j, const char* key, int& out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer()) return false;
  out = it->get<int>();
  return true;
}

/// Reads [a, b, ...] of exactly `n` numbers.
bool ReadFloats(const json& j, float* out, std::size_t n) {
  // A wrong element further on fails after earlier ones were written; ReadSprite then drops the
  // whole sprite.
  if (!j.is_array() || j.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) return false;
    out[i] = j[i].get<float>();
  }
  return true;
}

/// One entry of "sprites"; nullptr with `error` naming the field.
std::shared_ptr<Sprite> ReadSprite(const std::string& name, const json& j, const Bitmap& image,
                                   float ppu, std::string& error) {
  const std::string field = "sprites." + name;
  if (!j.is_object()) {
    error = "field '" + field + "': expected {\"x\", \"y\", \"w\", \"h\"}";
    return nullptr;
  }
  auto sprite = std::make_shared<Sprite>();
  sprite->name = name;
  sprite->pixelsPerUnit = ppu;
  SDL_Rect& r = sprite->rect;
  const std::initializer_list<std::pair<const char*, int*>> corners = {{"x", &r.x}, {"y", &r.y}, {"w", &r.w}, {"h", &r.h}};
  for (auto [key, value] : corners) {
    if (!ReadInt(j, key, *value)) {
      error = "field '" + field + "." + key + "': expected an integer";
      return nullptr;
    }
  }
  // The rect must be non-empty and wholly inside the image: in one 64 wide, x 48 with w 16 ends at
  // 64 and passes, x 49 does not.
  if (r.w <= 0 || r.h <= 0 || r.x < 0 || r.y < 0 || r.x + r.w > image.width() || r.y + r.h > image.height()) {
    error = "field '" + field + "': rect " + std::to_string(r.x) + "," + std::to_string(r.y) + " " +
            std::to_string(r.w) + "x" + std::to_string(r.h) + " is outside the " +
            std::to_string(image.width()) + "x" + std::to_string(image.height()) + " image";
    return nullptr;
  }
  // Pivot and border are optional and keep the Sprite defaults when absent. ReadFloats writes
  // through the address of x, so the members after it must be adjacent floats in the order of the
  // list.
  if (auto it = j.find("pivot"); it != j.end() && !ReadFloats(*it, &sprite->pivot.x, 2)) {
    error = "field '" + field + ".pivot': expected [x, y]";
    return nullptr;
  }
  if (auto it = j.find("border"); it != j.end() && !ReadFloats(*it, &sprite->border.x, 4)) {
    error = "field '" + field + ".border': expected [left, bottom, right, top]";
    return nullptr;
  }
  return sprite;
}

std::shared_ptr<Sprite> WholeImage(const std::shared_ptr<Bitmap>& image) {
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = image;
  sprite->rect = {0, 0, image->width(), image->height()};
  return sprite;
}

}  // namespace

std::shared_ptr<Atlas> Atlas::Load(const std::string& path, std::string& error) {
  const std::string jsonPath = JsonPathOf(path);
  const std::string key = Assets::Path(jsonPath);
  if (auto it = Cache().find(key); it != Cache().end()) return it->second;

  auto text = Assets::ReadText(jsonPath, error);
  if (!text) return nullptr;
  auto root = ParseJson(*text, key, error);
  if (!root) return nullptr;
  if (!root->is_object()) {
    error = key + ": expected an object with \"image\" and \"sprites\"";
    return nullptr;
  }
  auto image = root->find("image");
  if (image == root->end() || !image->is_string()) {
    error = key + ": field 'image': expected the file name of the atlas image";
    return nullptr;
  }
  // Pixels per unit for the whole atlas when the JSON gives none.
  float ppu = 32;
  if (auto it = root->find("pixelsPerUnit"); it != root->end()) {
    if (!it->is_number() || it->get<float>() <= 0) {
      error = key + ": field 'pixelsPerUnit': expected a positive number";
      return nullptr;
    }
    ppu = it->get<float>();
  }
  // The image is named relative to the JSON's folder: "art/hero.json" with "hero.png" gives
  // "art/hero.png".
  const std::string imagePath =
      (std::filesystem::path(jsonPath).parent_path() / image->get<std::string>()).generic_string();
  auto bitmap = Bitmap::Load(Assets::Path(imagePath), error);
  if (!bitmap) {
    error = key + ": field 'image': " + error;
    return nullptr;
  }

  auto atlas = std::make_shared<Atlas>();
  atlas->path_ = jsonPath;
  atlas->texture_ = bitmap;
  if (auto sprites = root->find("sprites"); sprites != root->end()) {
    if (!sprites->is_object()) {
      error = key + ": field 'sprites': expected an object of name: {x, y, w, h}";
      return nullptr;
    }
    // A broken frame is reported and left out; the rest of the atlas still loads.
    for (const auto& [name, entry] : sprites->items()) {
      std::string problem;
      auto sprite = ReadSprite(name, entry, *bitmap, ppu, problem);
      if (!sprite) {
        Log::Error(key + ": " + problem);
        continue;
      }
      // Every frame shares the one bitmap, which is what lets them be drawn from a single texture.
      sprite->texture = bitmap;
      atlas->sprites_[name] = std::move(sprite);
    }
  }
  // Must follow the sprites, since Find looks tile names up among those already loaded.
  if (auto tiles = root->find("tiles"); tiles != root->end()) {
    if (!tiles->is_array()) {
      Log::Error(key + ": field 'tiles': expected a list of sprite names");
    } else {
      for (std::size_t i = 0; i < tiles->size(); ++i) {
        const json& t = (*tiles)[i];
        std::shared_ptr<Sprite> sprite = t.is_string() ? atlas->Find(t.get<std::string>()) : nullptr;
        if (!sprite) Log::Error(key + ": field 'tiles[" + std::to_string(i) + "]': no sprite " + Excerpt(t));
        // A null is kept for an unknown name so that later tiles hold their index: in ["a",
        // "missing", "b"], "b" stays 2.
        atlas->tiles_.push_back(std::move(sprite));
      }
    }
  }
  // Reached only on success, so a failed load is tried again on the next call.
  Cache()[key] = atlas;
  return atlas;
}

// Sprites still held elsewhere live on, but the next Load reads the files again and builds new
// ones.
void Atlas::ClearCache() { Cache().clear(); }

std::shared_ptr<Sprite> Atlas::Find(const std::string& name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : it->second;
}

// Tests the alpha of each pixel in the rect, row by row, stopping at the first row that fails.
// Without a texture, or with a rect that is empty or reaches outside the image, the answer is
// false, so callers never take such a sprite for opaque.
template <class Test>
bool Sprite::EveryAlpha(Test test) const {
  const SDL_Rect image{0, 0, texture ? texture->width() : 0, texture ? texture->height() : 0};
  SDL_Rect part;
  if (!texture || !SDL_IntersectRect(&rect, &image, &part) || !SDL_RectEquals(&part, &rect)) return false;
  // Holds a full image row, not just the rect's width, because the test below indexes it from
  // part.x.
  std::vector<Uint8> alpha(static_cast<std::size_t>(image.w));
  for (int y = part.y; y < part.y + part.h; ++y) {
    texture->ReadAlpha(y, alpha.data());
    if (!std::all_of(alpha.begin() + part.x, alpha.begin() + part.x + part.w, test)) return false;
  }
  return true;
}

bool Sprite::Opaque() const {
  // The scan runs once and its answer is kept; changing the rect or texture afterwards does not
  // repeat it here.
  if (!opaque_) opaque_ = EveryAlpha([](Uint8 alpha) { return alpha == 255; });
  return *opaque_;
}

bool Sprite::HardEdged() const {
  if (!hardEdged_) hardEdged_ = EveryAlpha([](Uint8 alpha) { return alpha == 0 || alpha == 255; });
  return *hardEdged_;
}

// Null means either an index out of range or a tile whose name matched no sprite.
std::shared_ptr<Sprite> Atlas::Tile(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= tiles_.size()) return nullptr;
  return tiles_[static_cast<std::size_t>(index)];
}

std::shared_ptr<Sprite> LoadSprite(const std::string& path, std::string& error) {
  const auto hash = path.find('#');
  if (hash == std::string::npos) {
    // Weak references let an unused image be freed; an expired or failed entry locks to null and
    // is loaded again.
    static std::map<std::string, std::weak_ptr<Sprite>> images;
    const std::string file = Assets::Path(path);
    if (auto cached = images[file].lock()) return cached;
    auto bitmap = Bitmap::Load(file, error);
    if (!bitmap) return nullptr;
    auto sprite = WholeImage(bitmap);
    images[file] = sprite;
    return sprite;
  }
  // The first '#' splits the path: "hero.png#run" loads the atlas "hero.json" and finds the frame
  // "run".
  auto atlas = Atlas::Load(path.substr(0, hash), error);
  if (!atlas) return nullptr;
  const std::string frame = path.substr(hash + 1);
  auto sprite = atlas->Find(frame);
  if (!sprite) error = Assets::Path(atlas->path()) + ": no sprite '" + frame + "'";
  return sprite;
}

namespace {
// Initialising this constant is what installs the loader; its value carries no meaning.
const bool registered = [] {
  AssetLoader<Sprite>::load() = [](const std::string& path, std::string& error) {
    return LoadSprite(path, error);
  };
  return true;
}();
}  // namespace

}  // namespace engine
