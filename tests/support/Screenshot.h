#pragma once
// Screenshots a headless run wrote, read back for checks on what the player saw.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/render/Bitmap.h"

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

/// One screenshot; an empty one when the file could not be read (`error` says why).
class Screenshot {
 public:
  explicit Screenshot(const std::string& file) : bitmap_(engine::Bitmap::Load(file, error)) {}

  bool loaded() const { return bitmap_ != nullptr; }
  int width() const { return bitmap_ ? bitmap_->width() : 0; }
  int height() const { return bitmap_ ? bitmap_->height() : 0; }
  /// The colour at pixel (x, y), counted from the top left.
  Rgb At(int x, int y) const {
    const SDL_Surface* s = bitmap_->surface();
    const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2]};
  }
  /// Pixels in the box [x0, x1) x [y0, y1), given in fractions of the width and height, for which
  /// `test` holds.
  int Count(float x0, float y0, float x1, float y1, const std::function<bool(Rgb)>& test) const {
    int n = 0;
    for (int y = static_cast<int>(y0 * height()); y < static_cast<int>(y1 * height()); ++y) {
      for (int x = static_cast<int>(x0 * width()); x < static_cast<int>(x1 * width()); ++x) n += test(At(x, y));
    }
    return n;
  }
  /// The number of pixels in that box.
  int Area(float x0, float y0, float x1, float y1) const {
    return (static_cast<int>(x1 * width()) - static_cast<int>(x0 * width())) *
           (static_cast<int>(y1 * height()) - static_cast<int>(y0 * height()));
  }

  std::string error;

 private:
  std::shared_ptr<engine::Bitmap> bitmap_;
};
