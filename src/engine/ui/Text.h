#pragma once
#include <memory>
#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Bitmap;

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

/// A label in its rect: wrapped to the rect's width, placed by `alignment`. `fontSize` is in
/// canvas units, so text scales with the canvas; the pixels are rendered at the scaled size.
class Text : public Graphic {
  RIFFRUN_COMPONENT(Text)
 public:
  std::string text;
  /// "fonts/NAME.ttf"; empty for the default font (DejaVu Sans).
  std::string font;
  float fontSize = 24;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool bold = false;

  void Draw(UiDrawContext& context, const Rect& rect, float alpha) const override;
  void Fields(FieldVisitor& v) override;

 private:
  // The rendered block, held so the shared cache keeps it while this text shows it.
  mutable std::shared_ptr<Bitmap> rendered_;
  mutable std::string renderedText_;
  mutable TextStyle renderedStyle_;
};

}  // namespace engine

RIFFRUN_ENUM(engine::TextAnchor,
             {{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3}, {"MiddleCenter", 4},
              {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8}});
