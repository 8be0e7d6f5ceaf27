/*
 * Owns the SDL window, or a surface in memory when headless, with the renderer that draws into it,
 * and hands out textures made from bitmaps. A frame goes from BeginDraw, which fits the target to
 * the output size, through the caller's drawing to Present, which shows it and then tidies the
 * caches. Headless drawing goes to the surface, software drawing straight to the window, and
 * accelerated drawing to an off-screen texture that Present copies. Textures are kept by bitmap id
 * until a tidy finds the bitmap gone.
 */
#include "engine/render/Display.h"

#include <filesystem>

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Bitmap.h"

namespace engine {
namespace {

constexpr Uint32 kFrameFormat = SDL_PIXELFORMAT_ARGB8888;

// Builds the picture from ReadAlpha alone, so it works after the bitmap has released its colours
// and never makes it read its file again. The caller frees the surface; nullptr when it cannot be
// made.
SDL_Surface* WhiteSilhouette(const Bitmap& bitmap) {
  SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, bitmap.width(), bitmap.height(), 32, SDL_PIXELFORMAT_RGBA32);
  if (!white) return nullptr;
  SDL_LockSurface(white);
  std::vector<Uint8> alpha(static_cast<std::size_t>(white->w));
  for (int y = 0; y < white->h; ++y) {
    auto* row = static_cast<Uint8*>(white->pixels) + static_cast<std::ptrdiff_t>(y) * white->pitch;
    bitmap.ReadAlpha(y, alpha.data());
    // RGBA32 keeps its bytes in R, G, B, A order whatever the machine's endianness.
    for (int x = 0; x < white->w; ++x) {
      row[x * 4 + 0] = row[x * 4 + 1] = row[x * 4 + 2] = 255;
      row[x * 4 + 3] = alpha[static_cast<std::size_t>(x)];
    }
  }
  SDL_UnlockSurface(white);
  return white;
}

}  // namespace

void Display::DestroyTextures(Cached& cached) {
  for (SDL_Texture* t : cached.textures) {
    if (t) SDL_DestroyTexture(t);
  }
}

namespace {
/// Whether the machine has a graphics card the window system can drive.
// Screenshots are for tests and bug reports: the quickest deflate level is worth more than the
// last part of the file size (the general-purpose writers offer no choice of level).
bool WritePng(const std::string& path, const SDL_Surface& rgba) {
  const auto rowBytes = static_cast<std::size_t>(rgba.w) * 4;
  // PNG puts a filter byte before each row: 1280x720 takes 720 rows of 5121 bytes, 3,687,120 in
  // all.
  std::vector<Bytef> raw((rowBytes + 1) * static_cast<std::size_t>(rgba.h));
  for (int y = 0; y < rgba.h; ++y) {
    Bytef* row = raw.data() + (rowBytes + 1) * static_cast<std::size_t>(y);
    row[0] = 0;  // no filter
    // Rows are copied one at a time because the surface's pitch may be wider than its pixels.
    std::memcpy(row + 1, static_cast<const Bytef*>(rgba.pixels) + static_cast<std::ptrdiff_t>(y) * rgba.pitch, rowBytes);
  }
  // The worst case for this input, so compress2 cannot run out of room; it then lowers packedSize
  // to the bytes it really used, which is what IDAT must carry.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<Bytef> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_SPEED) != Z_OK) {
    return false;
  }
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  auto chunk = [out](const char* type, const Bytef* data, std::uint32_t size) {
    // PNG numbers are big-endian whatever the machine: a size of 1280 is written as 0, 0, 5, 0.
    const Bytef length[4] = {Bytef(size >> 24), Bytef(size >> 16), Bytef(size >> 8), Bytef(size)};
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    // The checksum covers the type and the data but not the length. An empty chunk must skip this
    // step, since crc32 given a null buffer returns its starting value and would lose the type's
    // sum.
    if (size) crc = crc32(crc, data, size);
    const Bytef check[4] = {Bytef(crc >> 24), Bytef(crc >> 16), Bytef(crc >> 8), Bytef(crc)};
    std::fwrite(length, 1, 4, out);
    std::fwrite(type, 1, 4, out);
    if (size) std::fwrite(data, 1, size, out);
    std::fwrite(check, 1, 4, out);
  };
  static const Bytef signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::fwrite(signature, 1, 8, out);
  const auto w = static_cast<std::uint32_t>(rgba.w), h = static_cast<std::uint32_t>(rgba.h);
  const Bytef header[13] = {Bytef(w >> 24), Bytef(w >> 16), Bytef(w >> 8), Bytef(w),
                            Bytef(h >> 24), Bytef(h >> 16), Bytef(h >> 8), Bytef(h),
                            8, 6, 0, 0, 0};  // 8-bit RGBA, deflate, no interlace
  chunk("IHDR", header, 13);
  chunk("IDAT", packed.data(), static_cast<std::uint32_t>(packedSize));
  chunk("IEND", nullptr, 0);
  // The stream's error flag stays set after a failed write, so one look here covers every fwrite
  // above. fclose comes first in the return so that the file is closed either way, and it can
  // itself fail while flushing.
  const bool written = !std::ferror(out);
  return std::fclose(out) == 0 && written;
}

bool HasGraphicsDevice() {
#if defined(__linux__)
  std::error_code ec;
  // With an error code the iterator does not throw: a missing or unreadable directory gives an
  // empty loop, which counts as no card.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    if (entry.path().filename().string().rfind("card", 0) == 0) return true;
  }
  return false;
#else
  return true;
#endif
}
}  // namespace

// Any failure returns nullptr with `error` set, and the destructor of `d` releases whatever had
// been made by then, so each resource must be stored in its member as soon as it exists.
std::unique_ptr<Display> Display::Open(const DisplayOptions& options, std::string& error) {
  std::unique_ptr<Display> d(new Display());
  if (options.width <= 0 || options.height <= 0) {
    error = "display: size " + std::to_string(options.width) + "x" + std::to_string(options.height) +
            " is not positive";
    return nullptr;
  }
  // Headless never starts SDL's video subsystem, so it works on a machine with no screen.
  if (options.headless) {
    d->surface_ = SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32, kFrameFormat);
    if (!d->surface_) {
      error = std::string("display: cannot make a headless surface: ") + SDL_GetError();
      return nullptr;
    }
    d->renderer_ = SDL_CreateSoftwareRenderer(d->surface_);
    if (!d->renderer_) {
      error = std::string("display: cannot make a software renderer: ") + SDL_GetError();
      return nullptr;
    }
    d->width_ = options.width;
    d->height_ = options.height;
    d->software_ = true;
    d->turned_ = std::make_unique<TurnedParts>(d->renderer_);
    d->chunks_ = std::make_unique<ChunkCache>(d->renderer_, kFrameFormat);
    return d;
  }
  const bool gpu = options.renderer == RendererChoice::Gpu ||
                   (options.renderer == RendererChoice::Auto && HasGraphicsDevice());
  if (!gpu) {
    // Also keeps SDL from drawing the window's own surface through the emulated card.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("display: no video: ") + SDL_GetError();
    return nullptr;
  }
  d->videoInitialised_ = true;
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  d->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                options.width, options.height, flags);
  if (!d->window_) {
    error = std::string("display: cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  if (!d->CreateRenderer(gpu ? RendererChoice::Gpu : RendererChoice::Software, error)) return nullptr;
  // The watch keeps a bare pointer to this display, so the object must stay at this address until
  // the destructor removes the watch.
  SDL_AddEventWatch(&Display::WatchWindow, d.get());
  d->ResizeTarget();
  // ResizeTarget reports nothing, so a missing target is how its failure shows. Direct drawing has
  // no target by design.
  if (!d->direct_ && !d->target_) {
    error = std::string("display: cannot make the frame texture: ") + SDL_GetError();
    return nullptr;
  }
  return d;
}

// A failed accelerated renderer is only a warning: renderer_ stays null and the software attempt
// below runs. Only when that fails too is there an error.
bool Display::CreateRenderer(RendererChoice choice, std::string& error) {
  if (choice == RendererChoice::Gpu) {
    renderer_ = SDL_CreateRenderer(window_, -1,
                                   SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                       SDL_RENDERER_TARGETTEXTURE);
  }
  if (!renderer_ && choice == RendererChoice::Gpu) {
    Log::Warning(std::string("display: no accelerated renderer (") + SDL_GetError() +
                 "), drawing in software");
  }
  if (!renderer_) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  }
  if (!renderer_) {
    error = std::string("display: cannot make a renderer: ") + SDL_GetError();
    return false;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    // The software renderer reports vsync but presents at once; only a card's present waits.
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_ACCELERATED) != 0;
    // In software the window's own surface keeps the frame after presenting it, so frames are
    // drawn straight into it: no off-screen frame to copy every time.
    direct_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    software_ = direct_;
    if (software_) {
      turned_ = std::make_unique<TurnedParts>(renderer_);
      // Takes the window's own pixel format, not kFrameFormat, because direct drawing lands in the
      // window's surface and opaque chunks copy fastest in the same format.
      chunks_ = std::make_unique<ChunkCache>(renderer_, SDL_GetWindowPixelFormat(window_));
    }
    Log::Info(std::string("display: renderer ") + info.name + (vsync_ ? " with vsync" : " without vsync"));
  }
  return true;
}

// The order matters. The caches and textures belong to the renderer and must go before it, the
// renderer draws into the window or the surface and must go before them, and video shuts down
// last. The watch goes first so that no event reaches a half-destroyed display.
Display::~Display() {
  if (window_) SDL_DelEventWatch(&Display::WatchWindow, this);
  chunks_.reset();
  turned_.reset();
  for (auto& entry : textures_) DestroyTextures(entry.second);
  if (target_) SDL_DestroyTexture(target_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (surface_) SDL_FreeSurface(surface_);
  if (videoInitialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Display::SetFullscreen(bool fullscreen) {
  if (!window_) {
    headlessFullscreen_ = fullscreen;
    return;
  }
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Error(std::string("display: cannot change fullscreen: ") + SDL_GetError());
  }
}

// width_ and height_ do not change here; they follow at the next BeginDraw, from the size the
// renderer then reports. Headless ignores the call.
void Display::SetWindowSize(int width, int height) {
  if (window_) SDL_SetWindowSize(window_, width, height);
}

bool Display::fullscreen() const {
  if (!window_) return headlessFullscreen_;
  // SDL's desktop fullscreen flag includes this bit, so the test holds for the mode SetFullscreen
  // asks for.
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

// Aims the renderer at the window first, because SDL reports the size of the current target, which
// would otherwise be the old frame texture.
void Display::ResizeTarget() {
  SDL_SetRenderTarget(renderer_, nullptr);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (w <= 0 || h <= 0) return;  // minimised: keep the last frame
  if (direct_) {
    width_ = w;
    height_ = h;
    return;
  }
  // Testing target_ as well as the size means a texture that could not be made is tried again on
  // the next frame.
  if (target_ && w == width_ && h == height_) return;
  if (target_) SDL_DestroyTexture(target_);
  target_ = SDL_CreateTexture(renderer_, kFrameFormat, SDL_TEXTUREACCESS_TARGET, w, h);
  width_ = w;
  height_ = h;
}

void Display::BeginDraw() {
  if (headless()) return;
  ResizeTarget();
  if (!direct_) SDL_SetRenderTarget(renderer_, target_);
}

bool Display::shown() const {
  return !window_ || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0;
}

void Display::Present() {
  if (headless()) {
    // SDL may queue drawing commands; flushing puts them into the surface, where PixelAt and
    // Capture read the pixels directly.
    SDL_RenderFlush(renderer_);
  } else {
    SDL_SetRenderTarget(renderer_, nullptr);
    if (!direct_) SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  }
  Keep();
}

void Display::Keep() {
  DropUnusedTextures();
  if (turned_) turned_->EndFrame();
  if (chunks_) chunks_->EndFrame();
}

// A number to compare with an earlier one: it moves when a texture is attempted, a turned part
// changes or a chunk is built, so a difference means cached pictures were made anew. The value
// itself has no meaning.
std::uint64_t Display::pictureVersion() const {
  return texturesMade_ + (turned_ ? turned_->changes() : 0) +
         (chunks_ ? static_cast<std::uint64_t>(chunks_->builds()) : 0);
}

// SDL may call this from whichever thread adds the event, so it only raises a flag. SDL ignores
// what a watch returns.
int Display::WatchWindow(void* display, SDL_Event* event) {
  auto* self = static_cast<Display*>(display);
  if (event->type == SDL_WINDOWEVENT && event->window.windowID == SDL_GetWindowID(self->window_)) {
    self->windowChanged_ = true;
  }
  return 0;
}

// Returns a new surface that the caller frees, or nullptr. The render target is put back
// afterwards, so it can be called in the middle of drawing.
SDL_Surface* Display::Capture() const {
  if (headless()) return SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
  if (!out) return nullptr;
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, direct_ ? nullptr : target_);
  const int read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out->pixels, out->pitch);
  SDL_SetRenderTarget(renderer_, previous);
  if (read != 0) {
    SDL_FreeSurface(out);
    return nullptr;
  }
  return out;
}

bool Display::Screenshot(const std::string& path) const {
  SDL_Surface* frame = Capture();
  if (!frame) {
    Log::Error("screenshot " + path + ": cannot read the frame: " + SDL_GetError());
    return false;
  }
  const bool ok = WritePng(path, *frame);
  if (!ok) Log::Error("screenshot " + path + ": cannot write the file");
  SDL_FreeSurface(frame);
  return ok;
}

// A point outside the frame gives transparent black.
SDL_Color Display::PixelAt(int x, int y) const {
  SDL_Color c{0, 0, 0, 0};
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return c;
  if (headless()) {
    SDL_LockSurface(surface_);
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch;
    Uint32 pixel;
    SDL_memcpy(&pixel, row + x * 4, sizeof pixel);
    SDL_UnlockSurface(surface_);
    SDL_GetRGBA(pixel, surface_->format, &c.r, &c.g, &c.b, &c.a);
    return c;
  }
  Uint8 rgba[4] = {0, 0, 0, 0};
  const SDL_Rect one{x, y, 1, 1};
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  // With direct drawing target_ is null, which aims at the window itself.
  SDL_SetRenderTarget(renderer_, target_);
  SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_RGBA32, rgba, 4);
  SDL_SetRenderTarget(renderer_, previous);
  return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

// Makes a texture at the first request and returns the same one afterwards. The cache does not
// keep the bitmap alive, and the returned texture stays the display's: callers must not destroy
// it.
SDL_Texture* Display::Texture(const std::shared_ptr<Bitmap>& bitmap, TextureVariant variant) {
  if (!bitmap) return nullptr;
  Cached& cached = textures_[bitmap->id()];
  cached.bitmap = bitmap;
  const auto v = static_cast<std::size_t>(variant);
  SDL_Texture*& slot = cached.textures[v];
  // A failure is remembered, so a bitmap that cannot become a texture is logged once rather than
  // on every frame that draws it.
  if (slot || cached.failed[v]) return slot;
  ++texturesMade_;
  const bool silhouette = variant == TextureVariant::Silhouette;
  SDL_Surface* white = silhouette ? WhiteSilhouette(*bitmap) : nullptr;
  SDL_Surface* source = silhouette ? white : bitmap->surface();
  slot = source ? SDL_CreateTextureFromSurface(renderer_, source) : nullptr;
  // SDL has copied the pixels by now. Only the silhouette is freed, since the other surface
  // belongs to the bitmap.
  if (white) SDL_FreeSurface(white);
  if (!slot) {
    cached.failed[v] = true;
    Log::Error("display: cannot make a " + std::to_string(bitmap->width()) + "x" +
               std::to_string(bitmap->height()) + " texture: " + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureScaleMode(slot, SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(slot, SDL_BLENDMODE_BLEND);
  // Only after a colour texture exists: the silhouette holds no colours, so releasing after it
  // would force a second read of the file for the ordinary texture.
  if (!silhouette) bitmap->ReleasePixels();
  return slot;
}

// Erasing returns the next entry, so the loop steps forward itself only when it keeps one.
void Display::DropUnusedTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.bitmap.expired()) {
      // Turned parts may come from the texture about to go.
      if (turned_) turned_->Clear();
      DestroyTextures(it->second);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
