#include "engine/render/Bitmap.h"

#include <SDL_image.h>

#include "engine/core/Log.h"

namespace engine {
namespace {
std::uint64_t nextId = 1;

/// `surface` as RGBA, which the bitmap's readers expect; the original is freed.
SDL_Surface* AsRgba(SDL_Surface* surface) {
  if (!surface || surface->format->format == SDL_PIXELFORMAT_RGBA32) return surface;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(surface);
  return converted;
}
}  // namespace

Bitmap::Bitmap(SDL_Surface* surface, std::string file)
    : surface_(surface), width_(surface->w), height_(surface->h), file_(std::move(file)), id_(nextId++) {}

Bitmap::~Bitmap() {
  if (surface_) SDL_FreeSurface(surface_);
}

std::shared_ptr<Bitmap> Bitmap::Adopt(SDL_Surface* surface) {
  surface = AsRgba(surface);
  if (!surface) return nullptr;
  return std::shared_ptr<Bitmap>(new Bitmap(surface, {}));
}

std::shared_ptr<Bitmap> Bitmap::Load(const std::string& file, std::string& error) {
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (!loaded) {
    error = file + ": cannot read image: " + IMG_GetError();
    return nullptr;
  }
  SDL_Surface* rgba = AsRgba(loaded);
  if (!rgba) {
    error = file + ": cannot convert image: " + SDL_GetError();
    return nullptr;
  }
  return std::shared_ptr<Bitmap>(new Bitmap(rgba, file));
}

SDL_Surface* Bitmap::surface() {
  if (surface_) return surface_;
  SDL_Surface* again = AsRgba(IMG_Load(file_.c_str()));
  if (!again || again->w != width_ || again->h != height_) {
    const std::string why = again ? "its size has changed" : IMG_GetError();
    Log::Error(file_ + ": cannot read the image again: " + why);
    if (again) SDL_FreeSurface(again);
    return nullptr;
  }
  surface_ = again;
  alpha_ = {};
  return surface_;
}

void Bitmap::ReleasePixels() {
  if (!surface_ || file_.empty()) return;
  alpha_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
  for (int y = 0; y < height_; ++y) {
    const AlphaRow row = Alpha(y);
    Uint8* out = alpha_.data() + static_cast<std::ptrdiff_t>(y) * width_;
    for (int x = 0; x < width_; ++x) out[x] = row.first[x * row.step];
  }
  SDL_FreeSurface(surface_);
  surface_ = nullptr;
}

Bitmap::AlphaRow Bitmap::Alpha(int y) const {
  if (!surface_) return {alpha_.data() + static_cast<std::ptrdiff_t>(y) * width_, 1};
  // RGBA32 keeps its bytes in R, G, B, A order whatever the machine's endianness.
  return {static_cast<const Uint8*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch + 3, 4};
}

}  // namespace engine
