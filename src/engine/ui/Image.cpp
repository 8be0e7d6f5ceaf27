/*
 * Draws an image as a flat rectangle when no sprite is shown, otherwise as sprite pieces cut for
 * its rect and sent to the batch in one call.
 */
#include "engine/ui/Image.h"

namespace engine {

RIFFRUN_REGISTER_COMPONENT(Image);

namespace {
Rect FitAspect(const Rect& rect, Vec2 content) {
  const Vec2 size = rect.size();
  if (content.x <= 0 || content.y <= 0 || size.x <= 0 || size.y <= 0) return rect;
  // The smaller ratio makes both sides fit: 50x50 content in a 200x100 rect gets min(4, 2) = 2, so
  // 100x100, centred.
  const float scale = std::min(size.x / content.x, size.y / content.y);
  const Vec2 fitted = content * scale;
  const Vec2 min = rect.center() - fitted * 0.5f;
  return {min, min + fitted};
}
}  // namespace

void Image::Draw(UiDrawContext& context, const Rect& rect, float alpha) const {
  const Color c = DrawColor(alpha);
  const Sprite* shown = shownSprite();
  if (!shown) {
    context.batch.DrawRect(rect, context.canvasToScreen, c);
    return;
  }
  const Sprite& s = *shown;
  // The buffer is shared by all graphics of the pass, so the previous one's pieces must go first.
  context.pieces.clear();
  if (type == Type::Sliced) {
    BuildSpritePieces(s, SpriteDrawMode::Sliced, rect, 1.0f, {0, 0}, context.pieces);
  } else {
    const Rect area = preserveAspect ? FitAspect(rect, {s.rect.w, s.rect.h}) : rect;
    BuildSpritePieces(s, SpriteDrawMode::Simple, area, 1.0f, {0, 0}, context.pieces);
  }
  context.batch.DrawSprite(s, context.pieces, context.canvasToScreen, c, 0);
}

void Image::Fields(FieldVisitor& v) {
  Graphic::Fields(v);
  v("sprite", sprite);
  v("imageType", type);
  v("preserveAspect", preserveAspect);
}

}  // namespace engine
