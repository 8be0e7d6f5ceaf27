#pragma once
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Math.h"
#include "engine/render/ChunkCache.h"
#include "engine/render/TurnedParts.h"

namespace engine {

class Bitmap;

/// How a window draws: on the graphics card, in software, or (auto) on the card when the machine
/// has one. A machine without one would only get a software emulation of the card, which is
/// slower to start and several times bigger than drawing in software directly.
enum class RendererChoice { Auto, Gpu, Software };

struct DisplayOptions {
  int width = 1280;
  int height = 720;
  /// No window and no video subsystem: frames are drawn by the software renderer into memory.
  bool headless = false;
  bool fullscreen = false;
  std::string title;
  RendererChoice renderer = RendererChoice::Auto;
};

/// Which texture of a bitmap to draw: its own pixels, or every pixel white with its alpha kept
/// (the hit flash).
enum class TextureVariant { Normal, Silhouette };

/// Where frames go: a resizable window with an accelerated renderer (software when that fails),
/// or a headless surface. A card's frames are drawn off-screen first and a software frame stays
/// in the window's surface, so a screenshot always shows the last finished frame.
class Display {
 public:
  /// nullptr with `error` when no window or renderer can be made.
  static std::unique_ptr<Display> Open(const DisplayOptions& options, std::string& error);
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }
  /// nullptr when headless.
  SDL_Window* window() const { return window_; }
  bool headless() const { return window_ == nullptr; }
  /// Present waits for the vertical blank; without it the application paces itself.
  bool vsync() const { return vsync_; }
  /// False while the window is hidden or minimised: nothing drawn then would be seen.
  bool shown() const;

  /// Output size in pixels.
  int width() const { return width_; }
  int height() const { return height_; }
  Vec2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }

  /// Headless there is no window to change: the display only remembers what it was asked.
  void SetFullscreen(bool fullscreen);
  bool fullscreen() const;
  /// The window's size outside fullscreen, in screen pixels; nothing headless.
  void SetWindowSize(int width, int height);

  /// Starts a frame: follows a resized window and points drawing at the off-screen frame.
  void BeginDraw();
  /// Finishes the frame and shows it.
  void Present();
  /// Finishes a frame that would look as the last one shown: nothing is drawn or shown, and
  /// what no frame uses is still let go.
  void Keep();
  /// Changes whenever a texture that frames draw from is made or drawn into (a bitmap's
  /// texture, a kept chunk, a turned part), so equal versions and equal drawing are an equal
  /// picture.
  std::uint64_t pictureVersion() const;
  /// True once after any event of the window (exposed, resized, shown, restored...): what it
  /// shows may no longer be the last frame presented.
  bool TakeWindowChanged() { return windowChanged_.exchange(false); }

  /// Writes the last presented frame as a PNG; false (and a logged error) when it cannot.
  bool Screenshot(const std::string& path) const;
  /// One pixel of the last presented frame (tests read frames back through this).
  SDL_Color PixelAt(int x, int y) const;

  /// The texture of `bitmap` for this display's renderer, made on first use and dropped once
  /// the bitmap is gone; nullptr (logged) when the renderer refuses it.
  SDL_Texture* Texture(const std::shared_ptr<Bitmap>& bitmap, TextureVariant variant);

  /// True when frames are drawn in software, where a turned quad is filled pixel by pixel and
  /// a straight one is copied whole.
  bool software() const { return software_; }
  /// Software only (null otherwise): where turned sprite parts are kept, turned once.
  TurnedParts* turnedParts() const { return turned_.get(); }
  /// Software only (null otherwise): where static layers keep their pictures between frames.
  ChunkCache* chunks() const { return chunks_.get(); }

 private:
  Display() = default;
  bool CreateRenderer(RendererChoice choice, std::string& error);
  void ResizeTarget();
  /// A copy of the last frame in RGBA; the caller frees it.
  SDL_Surface* Capture() const;
  void DropUnusedTextures();
  static int WatchWindow(void* display, SDL_Event* event);

  SDL_Window* window_ = nullptr;
  bool headlessFullscreen_ = false;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // headless frame
  SDL_Texture* target_ = nullptr;   // windowed off-screen frame
  bool videoInitialised_ = false;
  bool vsync_ = false;
  bool direct_ = false;  // drawing straight into the window's surface
  int width_ = 0;
  int height_ = 0;

  struct Cached {
    std::weak_ptr<Bitmap> bitmap;
    SDL_Texture* textures[2] = {nullptr, nullptr};  // by TextureVariant
    bool failed[2] = {false, false};                 // reported once, not every frame
  };
  static void DestroyTextures(Cached& cached);
  std::unordered_map<std::uint64_t, Cached> textures_;
  std::uint64_t texturesMade_ = 0;
  // Set by SDL's event watch, which some systems call from a thread of their own.
  std::atomic<bool> windowChanged_{false};
  bool software_ = false;
  // Their textures go before the renderer.
  std::unique_ptr<TurnedParts> turned_;
  std::unique_ptr<ChunkCache> chunks_;
};

}  // namespace engine
