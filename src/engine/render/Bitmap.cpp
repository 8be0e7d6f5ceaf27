#include "engine/render/Bitmap.h"

#include <SDL_image.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <string_view>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {
std::uint64_t nextId = 1;
// Wider than any texture a renderer makes; a header claiming more is a broken file.
constexpr png_uint_32 kMaxSide = 16384;

/// `surface` as RGBA, which the bitmap's readers expect; the original is freed.
SDL_Surface* AsRgba(SDL_Surface* surface) {
  if (!surface || surface->format->format == SDL_PIXELFORMAT_RGBA32) return surface;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(surface);
  return converted;
}

/// The size of an 8-bit RGBA PNG, the kind every atlas is; false for anything else, which
/// SDL_image reads.
bool RgbaPngSize(const std::string& file, int& width, int& height) {
  std::array<unsigned char, 33> head{};
  SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb");
  if (!in) return false;
  const bool read = SDL_RWread(in, head.data(), head.size(), 1) == 1;
  SDL_RWclose(in);
  static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!read || !std::equal(std::begin(kSignature), std::end(kSignature), head.begin()) ||
      std::string_view(reinterpret_cast<const char*>(&head[12]), 4) != "IHDR") {
    return false;
  }
  auto big = [&head](std::size_t at) {
    return (png_uint_32{head[at]} << 24) | (png_uint_32{head[at + 1]} << 16) | (png_uint_32{head[at + 2]} << 8) |
           png_uint_32{head[at + 3]};
  };
  const png_uint_32 w = big(16), h = big(20);
  const int depth = head[24], colourType = head[25];
  if (depth != 8 || colourType != PNG_COLOR_TYPE_RGBA || w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) {
    return false;
  }
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

void PngError(png_structp png, png_const_charp message) {
  std::string& error = *static_cast<std::string*>(png_get_error_ptr(png));
  error = message;
  png_longjmp(png, 1);
}
void PngWarning(png_structp, png_const_charp) {}

/// Reads the rows of an 8-bit RGBA PNG into `pixels` as they are in the file, as SDL_image
/// reads them (no gamma applied). Uses no state outside its own, so it runs on any thread, which
/// SDL_image's loader (an unguarded counter shared by every call) does not.
bool ReadRgbaPng(std::FILE* in, int width, int height, Uint8* pixels, int pitch, std::string& error) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, PngError, PngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // Nothing with a destructor lives in this frame: the error handler jumps back to here.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return false;
  }
  png_init_io(png, in);
  png_read_info(png, info);
  const bool same = png_get_image_width(png, info) == static_cast<png_uint_32>(width) &&
                    png_get_image_height(png, info) == static_cast<png_uint_32>(height) &&
                    png_get_bit_depth(png, info) == 8 && png_get_color_type(png, info) == PNG_COLOR_TYPE_RGBA;
  if (!same) png_error(png, "the file changed while it was read");
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < height; ++y) png_read_row(png, pixels + static_cast<std::ptrdiff_t>(y) * pitch, nullptr);
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

/// The pixels of an 8-bit RGBA PNG into `pixels`, rows `width` * 4 bytes apart; false with `error`.
bool DecodeRgbaPng(const std::string& file, int width, int height, Uint8* pixels, std::string& error) {
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) {
    error = "cannot open the file";
    return false;
  }
  const bool read = ReadRgbaPng(in, width, height, pixels, width * 4, error);
  std::fclose(in);
  return read;
}

/// The pixels of `file` read in full on the calling thread: nullptr with `error`.
SDL_Surface* ReadNow(const std::string& file, std::string& error) {
  SDL_Surface* surface = AsRgba(IMG_Load(file.c_str()));
  if (!surface) error = IMG_GetError();
  return surface;
}
}  // namespace

Bitmap::Bitmap(SDL_Surface* surface, std::string file)
    : surface_(surface), width_(surface->w), height_(surface->h), file_(std::move(file)), id_(nextId++) {}

struct Bitmap::Decoding {
  // Spelled out: clang does not build an aggregate from make_shared's parentheses.
  Decoding(std::string f, int w, int h, std::unique_ptr<Uint8[]> p)
      : file(std::move(f)), width(w), height(h), pixels(std::move(p)) {}
  std::string file;
  int width, height;
  // Allocated by the loading thread: memory a decoding thread allocates stays in that thread's
  // own heap once freed, which the rest of the game never reuses.
  std::unique_ptr<Uint8[]> pixels;
  std::atomic_flag begun;
  bool decoded = false;
  std::string error;
  /// Decodes unless another thread has begun to: true when this call did.
  bool Run() {
    if (begun.test_and_set()) return false;
    decoded = DecodeRgbaPng(file, width, height, pixels.get(), error);
    return true;
  }
};

Bitmap::Bitmap(int width, int height, std::string file)
    : decoding_(std::make_shared<Decoding>(file, width, height,
                                           std::make_unique_for_overwrite<Uint8[]>(static_cast<std::size_t>(width) *
                                                                                   static_cast<std::size_t>(height) * 4))),
      surface_(nullptr), width_(width), height_(height), file_(std::move(file)), id_(nextId++) {
  worker_ = std::async(std::launch::async, [decoding = decoding_] { decoding->Run(); });
}

Bitmap::~Bitmap() {
  // Pixels no one looked at are not decoded now; ones on their way are waited for.
  if (decoding_ && decoding_->begun.test_and_set()) worker_.wait();
  if (surface_) SDL_FreeSurface(surface_);
}

std::shared_ptr<Bitmap> Bitmap::Adopt(SDL_Surface* surface) {
  surface = AsRgba(surface);
  if (!surface) return nullptr;
  return std::shared_ptr<Bitmap>(new Bitmap(surface, {}));
}

std::shared_ptr<Bitmap> Bitmap::Load(const std::string& file, std::string& error) {
  int width = 0, height = 0;
  if (RgbaPngSize(file, width, height)) return std::shared_ptr<Bitmap>(new Bitmap(width, height, file));
  std::string why;
  SDL_Surface* surface = ReadNow(file, why);
  if (!surface) {
    error = file + ": cannot read image: " + why;
    return nullptr;
  }
  return std::shared_ptr<Bitmap>(new Bitmap(surface, file));
}

void Bitmap::Settle() const {
  if (!decoding_) return;
  if (!decoding_->Run()) worker_.wait();
  const std::shared_ptr<Decoding> decoded = std::exchange(decoding_, nullptr);
  if (decoded->decoded) {
    surface_ = SDL_CreateRGBSurfaceWithFormatFrom(decoded->pixels.get(), width_, height_, 32, width_ * 4,
                                                  SDL_PIXELFORMAT_RGBA32);
    if (surface_) {
      pixels_ = std::move(decoded->pixels);
      return;
    }
    decoded->error = SDL_GetError();
  }
  Log::Error(file_ + ": cannot read image: " + decoded->error);
  // Transparent, so that what names the image draws nothing and finds nothing opaque.
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
}

bool Bitmap::released() const {
  Settle();
  return surface_ == nullptr;
}

SDL_Surface* Bitmap::surface() {
  Settle();
  if (surface_) return surface_;
  std::string why;
  SDL_Surface* again = ReadNow(file_, why);
  if (!again || again->w != width_ || again->h != height_) {
    if (again) why = "its size has changed";
    Log::Error(file_ + ": cannot read the image again: " + why);
    if (again) SDL_FreeSurface(again);
    return nullptr;
  }
  surface_ = again;
  alphaRuns_ = {};
  alphaRows_ = {};
  return surface_;
}

void Bitmap::ReleasePixels() {
  Settle();
  if (!surface_ || file_.empty()) return;
  std::vector<Uint8> row(static_cast<std::size_t>(width_));
  alphaRows_.reserve(static_cast<std::size_t>(height_) + 1);
  for (int y = 0; y < height_; ++y) {
    alphaRows_.push_back(static_cast<std::uint32_t>(alphaRuns_.size()));
    ReadAlpha(y, row.data());
    for (int x = 0; x < width_;) {
      int n = 1;
      while (x + n < width_ && n < 255 && row[static_cast<std::size_t>(x + n)] == row[static_cast<std::size_t>(x)]) ++n;
      alphaRuns_.push_back(static_cast<Uint8>(n));
      alphaRuns_.push_back(row[static_cast<std::size_t>(x)]);
      x += n;
    }
  }
  alphaRows_.push_back(static_cast<std::uint32_t>(alphaRuns_.size()));
  alphaRuns_.shrink_to_fit();
  SDL_FreeSurface(surface_);
  surface_ = nullptr;
  pixels_.reset();
}

void Bitmap::ReadAlpha(int y, Uint8* out) const {
  Settle();
  if (surface_) {
    // RGBA32 keeps its bytes in R, G, B, A order whatever the machine's endianness.
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch;
    for (int x = 0; x < width_; ++x) out[x] = row[x * 4 + 3];
    return;
  }
  if (alphaRows_.empty()) {
    // Not even a transparent stand-in could be made: a row that shows nothing.
    std::fill_n(out, width_, Uint8{0});
    return;
  }
  const auto y0 = static_cast<std::size_t>(y);
  for (std::uint32_t i = alphaRows_[y0]; i < alphaRows_[y0 + 1]; i += 2) {
    out = std::fill_n(out, alphaRuns_[i], alphaRuns_[i + 1]);
  }
}

}  // namespace engine
