#include "engine/render/SpriteRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

RIFFRUN_REGISTER_COMPONENT(SpriteRenderer);

Rect SpriteRenderer::LocalArea() const {
  const Vec2 extent = drawMode == SpriteDrawMode::Simple ? sprite->size() : size;
  const Vec2 min = -sprite->pivot * extent;
  return {min, min + extent};
}

Mat4 SpriteRenderer::LocalToWorld() const {
  const Mat4 world = WorldMatrixOf(transform());
  if (!flipX && !flipY) return world;
  return glm::scale(world, Vec3(flipX ? -1.0f : 1.0f, flipY ? -1.0f : 1.0f, 1.0f));
}

std::optional<Rect> SpriteRenderer::WorldBounds() const {
  if (!sprite) return std::nullopt;
  return TransformBounds(LocalArea(), LocalToWorld());
}

void SpriteRenderer::Draw(DrawContext& context) const {
  if (!sprite) return;
  const Material& m = activeMaterial();
  const Sprite& s = *sprite.get();
  context.pieces.clear();
  BuildSpritePieces(s, drawMode, LocalArea(), 1.0f / s.pixelsPerUnit, m.textureOffset(),
                    context.pieces);
  context.batch.DrawSprite(s, context.pieces, context.worldToScreen * LocalToWorld(), color,
                           m.GetFloat(Material::kFlashAmount));
}

void SpriteRenderer::Fields(FieldVisitor& v) {
  Renderer::Fields(v);
  v("sprite", sprite);
  v("color", color);
  v("flipX", flipX);
  v("flipY", flipY);
  v("drawMode", drawMode);
  v("size", size);
}

}  // namespace engine
