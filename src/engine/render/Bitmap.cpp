#include "engine/render/Bitmap.h"

#include <SDL_image.h>

namespace engine {
namespace {
std::uint64_t nextId = 1;
}

Bitmap::Bitmap(SDL_Surface* surface) : surface_(surface), id_(nextId++) {}

Bitmap::~Bitmap() { SDL_FreeSurface(surface_); }

std::shared_ptr<Bitmap> Bitmap::Adopt(SDL_Surface* surface) {
  if (!surface) return nullptr;
  if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!converted) return nullptr;
    surface = converted;
  }
  return std::shared_ptr<Bitmap>(new Bitmap(surface));
}

std::shared_ptr<Bitmap> Bitmap::Load(const std::string& file, std::string& error) {
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (!loaded) {
    error = file + ": cannot read image: " + IMG_GetError();
    return nullptr;
  }
  auto bitmap = Adopt(loaded);
  if (!bitmap) error = file + ": cannot convert image: " + SDL_GetError();
  return bitmap;
}

}  // namespace engine
