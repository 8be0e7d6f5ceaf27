#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

/// Pixels in memory (RGBA, 8 bits a channel): an atlas image or a rendered run of text. Displays
/// turn them into textures on demand, so the same bitmap serves a window and a headless surface.
class Bitmap {
 public:
  /// Takes ownership of `surface` and converts it to RGBA; nullptr when the surface is null.
  static std::shared_ptr<Bitmap> Adopt(SDL_Surface* surface);
  /// Reads a PNG (or any format SDL_image knows) from an absolute path; nullptr with `error`.
  static std::shared_ptr<Bitmap> Load(const std::string& file, std::string& error);

  ~Bitmap();
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  SDL_Surface* surface() const { return surface_; }
  int width() const { return surface_->w; }
  int height() const { return surface_->h; }
  /// Never reused within a run, so caches keyed by it never mix up two bitmaps.
  std::uint64_t id() const { return id_; }

 private:
  explicit Bitmap(SDL_Surface* surface);
  SDL_Surface* surface_;
  std::uint64_t id_;
};

}  // namespace engine
