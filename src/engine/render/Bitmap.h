#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

  /// The pixels, read from the file again when they were released; nullptr (logged) when the
  /// file no longer gives the same image.
  SDL_Surface* surface();
  int width() const { return width_; }
  int height() const { return height_; }
  /// Never reused within a run, so caches keyed by it never mix up two bitmaps.
  std::uint64_t id() const { return id_; }

  /// Once a texture holds the colours, a bitmap read from a file keeps only its alpha (what
  /// opacity checks and the flash's silhouette read): a quarter of the memory. A bitmap made
  /// in memory has nowhere to read its colours again and keeps them.
  void ReleasePixels();
  bool released() const { return surface_ == nullptr; }
  /// The alpha of row `y`: its first pixel's, the next `step` bytes on.
  struct AlphaRow {
    const Uint8* first;
    int step;
  };
  AlphaRow Alpha(int y) const;

 private:
  Bitmap(SDL_Surface* surface, std::string file);
  SDL_Surface* surface_;
  int width_, height_;
  std::string file_;  // empty when made in memory
  std::vector<Uint8> alpha_;  // while the pixels are released
  std::uint64_t id_;
};

}  // namespace engine
