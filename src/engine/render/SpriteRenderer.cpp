/*
 * Places a sprite by its pivot and its entity's matrix, and draws it through the sprite batch.
 * DrawBounds leaves the matrix it computed for a Draw with the same pass number. Draw cuts the
 * area into pieces, then either hands them to the batch or, for upright tiled sprites in software,
 * lays them on whole pixels. BatchTexture and CoversOpaquely answer questions about the sprite
 * without drawing.
 */
#include "engine/render/SpriteRenderer.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Bitmap.h"
#include "engine/render/Display.h"

namespace engine {

RIFFRUN_REGISTER_COMPONENT(SpriteRenderer);

Rect SpriteRenderer::LocalArea() const {
  const Vec2 extent = drawMode == SpriteDrawMode::Simple ? sprite->size() : size;
  // Puts the pivot at the local origin: pivot (0.5, 0) with a 2 by 1 extent spans x -1 to 1, y 0
  // to 1. Callers check `sprite` first, as it is dereferenced here.
  const Vec2 min = -sprite->pivot * extent;
  return {min, min + extent};
}

Mat4 SpriteRenderer::LocalToWorld() const {
  const Mat4 world = WorldMatrixOf(transform());
  if (!flipX && !flipY) return world;
  // The flip applies before the entity's matrix, so it mirrors about the pivot: a local x range of
  // 0 to 2 becomes -2 to 0.
  return glm::scale(world, Vec3(flipX ? -1.0f : 1.0f, flipY ? -1.0f : 1.0f, 1.0f));
}

std::optional<Rect> SpriteRenderer::WorldBounds() const {
  if (!sprite) return std::nullopt;
  return TransformBounds(LocalArea(), LocalToWorld());
}

std::optional<Rect> SpriteRenderer::DrawBounds(std::uint64_t pass) const {
  if (!sprite) return std::nullopt;
  passMatrix_ = LocalToWorld();
  matrixPass_ = pass;
  return TransformBounds(LocalArea(), passMatrix_);
}

void SpriteRenderer::Draw(DrawContext& context) const {
  if (!sprite) return;
  const Material& m = activeMaterial();
  const Sprite& s = *sprite.get();
  context.pieces.clear();
  BuildSpritePieces(s, drawMode, LocalArea(), 1.0f / s.pixelsPerUnit, m.textureOffset(),
                    context.pieces);
  // Pass 0 never reuses the matrix: `matrixPass_` starts at 0, before DrawBounds has stored one.
  const Mat4 toScreen =
      context.worldToScreen * (context.pass != 0 && context.pass == matrixPass_ ? passMatrix_ : LocalToWorld());
  const float flash = m.GetFloat(Material::kFlashAmount);
  if (drawMode == SpriteDrawMode::Tiled && context.batch.display().software() && flash <= 0 && Upright(toScreen)) {
    // Scrolling changes the pixel ranges of cut pieces, which are part of the chunk key, so a
    // scrolled picture is not kept.
    DrawOnPixels(context, s, toScreen, context.chunks && m.textureOffset() == Vec2(0, 0));
    return;
  }
  context.batch.DrawSprite(s, context.pieces, toScreen, color, flash, false, &turned_);
}

std::uint64_t SpriteRenderer::BatchTexture(bool software) const {
  if (!sprite || !sprite->texture || activeMaterial().GetFloat(Material::kFlashAmount) > 0) return 0;
  if (software) {
    if (drawMode == SpriteDrawMode::Tiled) return 0;
    // Turned by anything but half turns anywhere up the tree: drawn from a turned part. Asked
    // of every sprite every frame, so the angles are read rather than the matrix built.
    for (const Entity* e = &entity(); e; e = e->parent()) {
      const Vec3& a = e->transform().localEulerAngles();
      for (int i = 0; i < 3; ++i) {
        if (a[i] != 0 && std::abs(a[i]) != 180) return TurnedParts::kBatchTexture;
      }
    }
  }
  return sprite->texture->id();
}

bool SpriteRenderer::CoversOpaquely(const Rect& view) const {
  if (!sprite || color.a < 1 || activeMaterial().GetFloat(Material::kFlashAmount) > 0 || !sprite->Opaque()) return false;
  const Mat4 m = LocalToWorld();
  // A turned area's bounding box is larger than what it covers, so the bounds below count only
  // when the axes don't mix.
  if (m[0][1] != 0 || m[1][0] != 0) return false;
  const Rect area = TransformBounds(LocalArea(), m);
  // Room for corners moved to whole pixels and a tiled area's last sliver.
  const Vec2 margin = view.size() * 0.01f;
  return area.min.x <= view.min.x - margin.x && area.min.y <= view.min.y - margin.y &&
         area.max.x >= view.max.x + margin.x && area.max.y >= view.max.y + margin.y;
}

void SpriteRenderer::DrawOnPixels(DrawContext& context, const Sprite& s, const Mat4& toScreen, bool keep) const {
  const Vec2 origin = glm::round(Vec2(toScreen[3]));
  SDL_Texture* const source = context.batch.display().Texture(s.texture, TextureVariant::Normal);
  const auto bitmap = static_cast<std::int64_t>(s.texture->id());
  const std::int64_t content[] = {bitmap, s.rect.x, s.rect.y, s.rect.w, s.rect.h};
  for (const SpritePiece& p : context.pieces) {
    // Corners from the origin on a whole pixel, sizes rounded up: every whole repeat of the
    // picture has the same size on screen, so one kept copy serves them all, and neighbours
    // overlap by a pixel rather than open a gap.
    const Vec2 extent = p.local.size();
    // Screen y runs down, so [1][1] is negative and the local top edge gives `at.y`. The 1e-3
    // absorbs float error: 32.0001 stays 32, while 32.3 becomes 33.
    const SDL_Rect at{static_cast<int>(origin.x + std::round(toScreen[0][0] * p.local.min.x)),
                      static_cast<int>(origin.y + std::round(toScreen[1][1] * p.local.max.y)),
                      static_cast<int>(std::ceil(toScreen[0][0] * extent.x - 1e-3f)),
                      static_cast<int>(std::ceil(-toScreen[1][1] * extent.y - 1e-3f))};
    if (at.w <= 0 || at.h <= 0) continue;
    // Position is left out, so repeats with equal pixel ranges and size share a key; a cut edge
    // piece gets its own.
    const ChunkCache::Key key{GetInstanceID(),
                              {p.pixels.min.x, p.pixels.min.y, p.pixels.max.x, p.pixels.max.y,
                               static_cast<float>(at.w), static_cast<float>(at.h)}};
    // The kept picture is drawn in white at 0, 0; place and tint are passed separately, so neither
    // needs a new key.
    const bool kept = keep && DrawKept(context, key, content, at, color, source, [&] {
      context.batch.DrawPieceAt(s, p, {0, 0, at.w, at.h}, Color{1, 1, 1, 1});
    });
    if (!kept) context.batch.DrawPieceAt(s, p, at, color);
  }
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
