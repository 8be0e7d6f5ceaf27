#pragma once
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TurnedParts.h"

namespace engine {

/// Draws a sprite at its entity: the sprite's pivot sits on the entity's position, one sprite
/// pixel is 1/pixelsPerUnit units, and the entity's rotation and scale apply (rotation y = 180
/// mirrors it). In software an upright Tiled sprite (a background, a wall) is laid out on whole
/// pixels, and each repeat of its picture is kept at its size on screen and copied whole.
class SpriteRenderer : public Renderer {
  RIFFRUN_COMPONENT(SpriteRenderer)
 public:
  Asset<Sprite> sprite;
  /// Multiplies the sprite's colours.
  Color color;
  bool flipX = false;
  bool flipY = false;
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;
  /// Area in units for Sliced and Tiled; Simple uses the sprite's own size.
  Vec2 size{1, 1};

  std::optional<Rect> WorldBounds() const override;
  /// Keeps its matrix for the pass's Draw.
  std::optional<Rect> DrawBounds(std::uint64_t pass) const override;
  void Draw(DrawContext& context) const override;
  /// Its sprite's texture, unless it flashes or, in software, is kept in chunks: then it draws
  /// from textures of its own. Turned in software, it draws from the pages of turned parts.
  std::uint64_t BatchTexture(bool software) const override;
  /// An opaque sprite, untinted by alpha and upright, whose area holds `view` with a margin.
  bool CoversOpaquely(const Rect& view) const override;
  void Fields(FieldVisitor& v) override;

 private:
  Rect LocalArea() const;
  Mat4 LocalToWorld() const;
  /// The pieces on whole screen pixels, each kept when the context keeps chunks and the picture
  /// does not scroll.
  void DrawOnPixels(DrawContext& context, const Sprite& sprite, const Mat4& toScreen, bool keep) const;

  mutable TurnedParts::Memo turned_;
  mutable Mat4 passMatrix_{1.0f};  // LocalToWorld as DrawBounds found it
  mutable std::uint64_t matrixPass_ = 0;
};

}  // namespace engine
