#pragma once
#include <SDL.h>

#include <array>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/render/Rect.h"
#include "engine/render/TurnedParts.h"

namespace engine {

class Display;
class FrameRecord;
struct Sprite;

/// How a sprite covers its area: once, 9-sliced (corners kept, edges and middle stretched) or
/// repeated.
enum class SpriteDrawMode { Simple, Sliced, Tiled };

/// A part of a sprite placed in local space: `local` in local units, `pixels` the part of the
/// sprite's rect it shows, in sprite pixels from the rect's bottom-left.
struct SpritePiece {
  Rect local;
  Rect pixels;
};

/// Covers `area` (local units) with `sprite`. Simple stretches the whole sprite over it; Sliced
/// keeps the border at `unitsPerPixel` (shrunk when the area is smaller than the borders);
/// Tiled repeats the sprite at its own size, shifted by `offset` tiles (the texture scroll).
void BuildSpritePieces(const Sprite& sprite, SpriteDrawMode mode, const Rect& area,
                       float unitsPerPixel, Vec2 offset, std::vector<SpritePiece>& out);

/// Collects textured triangles and draws them with one SDL_RenderGeometry call per run of the
/// same texture.
class SpriteBatch {
 public:
  explicit SpriteBatch(Display& display) : display_(display) {}

  Display& display() const { return display_; }

  /// Corners in screen pixels in the order bottom-left, bottom-right, top-right, top-left of
  /// the piece, with their texture coordinates (normalised).
  void AddQuad(SDL_Texture* texture, const std::array<Vec2, 4>& corners,
               const std::array<Vec2, 4>& uvs, SDL_Color color);
  /// The same over `at`, a rectangle of whole screen pixels.
  void AddQuad(SDL_Texture* texture, const SDL_Rect& at, const std::array<Vec2, 4>& uvs, SDL_Color color);
  /// Queues `source` of `texture` copied unscaled onto `at` of the screen, tinted: a run of
  /// copies from one texture is one batch.
  void AddCopy(SDL_Texture* texture, const SDL_Rect& source, const SDL_Rect& at, SDL_Color color);
  /// Copies `source` of `texture` unscaled to the screen at (`x`, `y`), tinted, in its turn.
  void Copy(SDL_Texture* texture, const SDL_Rect& source, int x, int y, SDL_Color color);
  /// Draws `pieces` of `sprite` through `toScreen` (local units to screen pixels), tinted, then
  /// the white silhouette over it with `flash` as its opacity. With `wholePixels` the corners
  /// land on whole screen pixels, so pieces that share an edge meet without a seam.
  /// `turned`, a sprite's own, keeps the turned part it last drew.
  void DrawSprite(const Sprite& sprite, std::span<const SpritePiece> pieces, const Mat4& toScreen,
                  Color tint, float flash, bool wholePixels = false, TurnedParts::Memo* turned = nullptr);
  /// Draws `piece` of `sprite` over `at`, a rectangle of whole screen pixels, tinted.
  void DrawPieceAt(const Sprite& sprite, const SpritePiece& piece, const SDL_Rect& at, Color tint);
  /// A filled rectangle in local units.
  void DrawRect(const Rect& local, const Mat4& toScreen, Color color);
  /// Sets `rect` of the frame (all of it when null) to `color`, without blending.
  void Fill(const SDL_Rect* rect, SDL_Color color);
  /// Clips what follows to `rect`; nothing clipped when null.
  void Clip(const SDL_Rect* rect);
  /// Draws what is queued; call before anything draws with the renderer directly.
  void Flush();

  /// From now on the frame's drawing is kept in `record` instead of drawn (straight to the
  /// renderer again when null).
  void RecordInto(FrameRecord* record);
  /// Within its scope drawing goes straight to the renderer, into a picture made now (a kept
  /// chunk), whatever the frame's drawing goes into.
  class Direct {
   public:
    explicit Direct(SpriteBatch& batch);
    ~Direct();
    Direct(const Direct&) = delete;
    Direct& operator=(const Direct&) = delete;

   private:
    SpriteBatch& batch_;
    FrameRecord* kept_;
  };

  struct Stats {
    int quads = 0;
    int batches = 0;
  };
  const Stats& stats() const { return stats_; }
  void ResetStats() { stats_ = {}; }

 private:
  void Emit(SDL_Texture* texture, const Sprite& sprite, std::span<const SpritePiece> pieces,
            const Mat4& toScreen, SDL_Color color, bool wholePixels, TurnedParts::Memo* turned);
  /// In software, a turned quad as a straight copy of the part turned once; false when it
  /// must stay two triangles (straight already, sheared, or too big to keep).
  bool EmitTurned(SDL_Texture* texture, const std::array<Vec2, 4>& corners, const std::array<Vec2, 4>& uvs,
                  SDL_Color color, TurnedParts::Memo* memo);

  Display& display_;
  FrameRecord* record_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  struct Copied {
    SDL_Rect source, at;
    SDL_Color color;
  };
  std::vector<Copied> copies_;  // queued instead of vertices, of texture_ too
  Stats stats_;
};

/// A colour as 8-bit channels, clamped.
SDL_Color ToSdl(Color c);

}  // namespace engine

RIFFRUN_ENUM(engine::SpriteDrawMode, {{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}});
