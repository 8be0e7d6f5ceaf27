#pragma once
#include <SDL.h>

#include <span>
#include <vector>

namespace engine {

/// What one frame tells the renderer, kept in order instead of drawn at once: a frame whose
/// record is the same as the last one shown, over textures that have not changed since, would
/// show the same pixels, so it need not be drawn at all.
class FrameRecord {
 public:
  /// Textured triangles (untextured when `texture` is null, blended by the colours' alpha).
  void Geometry(SDL_Texture* texture, std::span<const SDL_Vertex> vertices, std::span<const int> indices);
  /// `source` of `texture` copied to `at` in the texture's blend mode as it is now, tinted.
  void Copy(SDL_Texture* texture, const SDL_Rect& source, const SDL_Rect& at, SDL_Color color);
  /// `rect` (all of the target when null) set to `color`, alpha and all.
  void Fill(const SDL_Rect* rect, SDL_Color color);
  /// Clips what follows to `rect`; nothing clipped when null.
  void Clip(const SDL_Rect* rect);

  /// Tells `renderer` all of it, in order, but for what later drawing would overwrite anyway.
  void Play(SDL_Renderer* renderer) const;
  void Clear();
  bool operator==(const FrameRecord& other) const;

  /// The same, told straight to `renderer` rather than kept.
  static void DrawGeometry(SDL_Renderer* renderer, SDL_Texture* texture, std::span<const SDL_Vertex> vertices,
                           std::span<const int> indices);
  static void DrawCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& source, const SDL_Rect& at,
                       SDL_Color color);
  static void DrawFill(SDL_Renderer* renderer, const SDL_Rect* rect, SDL_Color color);

 private:
  enum class Kind { Geometry, Copy, Fill, Clip };
  struct Step {
    Kind kind;
    SDL_Texture* texture = nullptr;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    bool whole = false;  // a fill or clip of no rectangle
    SDL_Rect source{}, at{};
    SDL_Color color{};
    int firstVertex = 0, vertices = 0, firstIndex = 0, indices = 0;
    bool operator==(const Step& other) const;
  };

  struct Cuts;
  /// What of each copy `renderer` still needs drawn; null when nothing can be cut.
  const Cuts* Cut(SDL_Renderer* renderer) const;

  std::vector<Step> steps_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace engine
