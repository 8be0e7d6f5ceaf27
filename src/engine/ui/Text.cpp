/*
 * Draws a label as one textured quad, placed on whole screen pixels. The rect is converted to
 * pixels, the text is rendered at the scaled font size through RenderText, and the bitmap is kept
 * until the text or its style changes.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/render/Bitmap.h"
#include "engine/render/Display.h"

namespace engine {

RIFFRUN_REGISTER_COMPONENT(Text);

void Text::Draw(UiDrawContext& context, const Rect& rect, float alpha) const {
  // The rect in screen pixels, rounded so glyphs land on whole pixels.
  const Vec2 topLeft(context.canvasToScreen * Vec4(rect.min.x, rect.max.y, 0, 1));
  const Vec2 bottomRight(context.canvasToScreen * Vec4(rect.max.x, rect.min.y, 0, 1));
  const float width = bottomRight.x - topLeft.x;
  const float height = bottomRight.y - topLeft.y;
  // The anchors are numbered row by row: MiddleRight is 5, giving column 2 and row 1. TextAlign
  // has the same left, centre, right order, so the column casts straight to it.
  const int column = static_cast<int>(alignment) % 3;
  const int row = static_cast<int>(alignment) / 3;

  TextStyle style;
  style.font = font;
  style.pixelSize = static_cast<int>(std::lround(fontSize * context.scale));
  style.bold = bold;
  // At least 1, because a wrap width of 0 would mean no wrapping at all.
  style.wrapWidth = std::max(1, static_cast<int>(std::floor(width)));
  style.align = static_cast<TextAlign>(column);
  if (!rendered_ || renderedText_ != text || renderedStyle_ != style) {
    rendered_ = RenderText(text, style);
    renderedText_ = text;
    renderedStyle_ = style;
  }
  if (!rendered_) return;
  SDL_Texture* texture = context.batch.display().Texture(rendered_, TextureVariant::Normal);
  if (!texture) return;

  const float w = static_cast<float>(rendered_->width());
  const float h = static_cast<float>(rendered_->height());
  // Column 0, 1 or 2 shifts the block by none, half or all of the spare width.
  const float x = std::round(topLeft.x + (width - w) * 0.5f * static_cast<float>(column));
  const float y = std::round(topLeft.y + (height - h) * 0.5f * static_cast<float>(row));
  context.batch.AddQuad(texture, {Vec2(x, y + h), Vec2(x + w, y + h), Vec2(x + w, y), Vec2(x, y)},
                        {Vec2(0, 1), Vec2(1, 1), Vec2(1, 0), Vec2(0, 0)}, ToSdl(DrawColor(alpha)));
}

void Text::Fields(FieldVisitor& v) {
  Graphic::Fields(v);
  v("text", text);
  v("font", font);
  v("fontSize", fontSize, FieldRange::Above(0));
  v("alignment", alignment);
  v("bold", bold);
}

}  // namespace engine
