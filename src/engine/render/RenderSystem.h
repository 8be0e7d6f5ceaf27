#pragma once
#include <SDL.h>

#include <functional>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/FrameRecord.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteBatch.h"

namespace engine {

class Camera;
class Display;

/// Draws the world through its cameras, then the screen-space pass (the UI canvases), then the
/// overlays, and tracks which renderers some camera sees.
class RenderSystem final : public System {
 public:
  using Overlay = std::function<void(SDL_Renderer* renderer, int width, int height)>;
  using ScreenPass = std::function<void(SpriteBatch& batch)>;

  RenderSystem(World& world, Display& display);

  Display& display() const { return display_; }

  /// Visibility: raises OnBecameVisible / OnBecameInvisible on every component of a renderer's
  /// entity when it comes into or leaves the view of every camera. Runs whether frames are drawn
  /// or not.
  void EndFrame() override;
  /// Draws and presents one frame.
  void Render() override;

  /// Draws after the cameras and the screen pass, in the order added (touch controls, banners).
  /// `shows` tells whether it draws anything now: a frame with an overlay up is always drawn
  /// (as it is whenever `shows` is not given). The returned id removes it.
  int AddOverlay(Overlay overlay, std::function<bool()> shows = {});
  void RemoveOverlay(int id);
  /// The pass drawn over every camera in screen pixels; one at a time (the UI sets it).
  void SetScreenPass(ScreenPass pass) { screenPass_ = std::move(pass); }

  struct Stats {
    int cameras = 0;
    int renderersDrawn = 0;
    int quads = 0;
    int batches = 0;
    /// Chunks of static layers drawn anew rather than copied from an earlier frame.
    int chunksBuilt = 0;
    /// Cameras that filled their view with their colour (not those under an opaque sky).
    int clears = 0;
    /// False when the frame would have looked as the last one shown, which was kept instead.
    bool shown = true;
  };
  /// The player's key between fullscreen and a window; `fullscreenToggled` hears the new mode.
  void ToggleFullscreen();
  std::function<void(bool fullscreen)> fullscreenToggled;

  /// Whether frames are drawn while the window does not have the focus (a player's setting).
  bool drawWhenUnfocused() const { return drawWhenUnfocused_; }
  void SetDrawWhenUnfocused(bool draw) { drawWhenUnfocused_ = draw; }

  /// Whether static layers are kept between frames where they can be (software drawing); on by
  /// default, and the picture is the same either way.
  bool cacheStaticLayers() const { return cacheStaticLayers_; }
  void SetCacheStaticLayers(bool cache) { cacheStaticLayers_ = cache; }

  /// Whether a frame that would look as the last one shown is left undrawn, the last one kept
  /// on the screen (a window, where drawing is most of what a frame costs); off by default.
  bool skipUnchangedFrames() const { return skipUnchanged_; }
  void SetSkipUnchangedFrames(bool skip) { skipUnchanged_ = skip; }

  /// Counts of the last drawn frame.
  const Stats& stats() const { return stats_; }

 private:
  struct Entry {
    Renderer* renderer;
    int layer;  // sorting layer index
    Rect bounds;
    std::uint64_t texture;  // Renderer::BatchTexture
  };
  /// Renderers of one texture drawn one after another, in the order they came.
  struct Run {
    std::uint64_t texture;
    std::vector<Entry> entries;
  };
  /// Active cameras by depth, ties by creation.
  std::vector<Camera*> ActiveCameras() const;
  /// Active renderers that draw something, in draw order.
  void Gather(std::vector<Entry>& out);
  /// Draws a renderer earlier, beside the last one of its texture, when it would cover nothing
  /// drawn in between: the picture stays the same and batches break less.
  void GroupByTexture(std::vector<Entry>& entries);
  void DrawCamera(const Camera& camera, const std::vector<Entry>& entries);
  /// Draws the frame kept in `record`, unless it would look as the last one shown; whether it
  /// drew.
  bool ShowRecord(const FrameRecord& record);

  World& world_;
  Display& display_;
  SpriteBatch batch_;
  std::vector<SpritePiece> pieces_;
  std::vector<Entry> entries_;
  std::vector<Run> runs_;  // kept between frames for their storage
  ScreenPass screenPass_;
  struct Placed {
    int id;
    Overlay draw;
    std::function<bool()> shows;
  };
  std::vector<Placed> overlays_;
  bool skipUnchanged_ = false;
  /// The frame being drawn and the last one shown, by turns.
  FrameRecord records_[2];
  int recording_ = 0;
  bool shownOnce_ = false;
  std::uint64_t shownVersion_ = 0;
  int shownWidth_ = 0, shownHeight_ = 0;
  int nextOverlay_ = 1;
  std::uint64_t visibilityPass_ = 0;
  std::uint64_t drawPass_ = 0;
  std::vector<Ref<Renderer>> visible_;
  Stats stats_;
  bool drawWhenUnfocused_ = true;
  bool cacheStaticLayers_ = true;
};

}  // namespace engine
