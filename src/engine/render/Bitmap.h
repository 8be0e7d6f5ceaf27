#pragma once
#include <SDL.h>

#include <cstdint>
#include <future>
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
  /// Reads an image from an absolute path; nullptr with `error`. An 8-bit RGBA PNG (every
  /// atlas) has its size read at once and its pixels decoded on a thread of their own, which
  /// the first look at them waits for, so that the atlases a scene names decode side by side
  /// while it builds; pixels that cannot be decoded are logged and leave it transparent. Any
  /// other image SDL_image knows is read at once.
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
  /// opacity checks and the flash's silhouette read), in runs. A bitmap made
  /// in memory has nowhere to read its colours again and keeps them.
  void ReleasePixels();
  bool released() const;
  /// Copies the alpha of row `y` into `out`, `width()` bytes.
  void ReadAlpha(int y, Uint8* out) const;

 private:
  /// A decode that its own thread or the first look at the pixels runs, whichever comes first:
  /// on a busy machine the thread may not have started by the time they are wanted.
  struct Decoding;
  Bitmap(int width, int height, std::string file);
  Bitmap(SDL_Surface* surface, std::string file);
  /// Takes the decoded pixels, decoding them here when their thread has not begun.
  void Settle() const;
  // Mutable: the pixels arrive at the first look, const or not.
  mutable std::shared_ptr<Decoding> decoding_;
  mutable std::future<void> worker_;
  mutable SDL_Surface* surface_;
  mutable std::unique_ptr<Uint8[]> pixels_;  // under surface_ when it was decoded here
  int width_, height_;
  std::string file_;  // empty when made in memory
  // While the pixels are released, the alpha as runs of a count (1 to 255) and a value: an
  // atlas is long stretches of clear and of opaque, a few hundredths of its size this way.
  std::vector<Uint8> alphaRuns_;
  std::vector<std::uint32_t> alphaRows_;  // where each row's runs start, then their end
  std::uint64_t id_;
};

}  // namespace engine
