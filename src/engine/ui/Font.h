#pragma once
// Fonts and rendered text. The default font is DejaVu Sans, looked up at fixed paths: the assets
// folder's "fonts/DejaVuSans.ttf" first (shipped builds), then where Linux distributions put it.
#include <memory>
#include <string>

namespace engine {

class Bitmap;

enum class TextAlign { Left, Center, Right };

/// What a run of text looks like; equal keys render equal pixels.
struct TextStyle {
  /// "fonts/NAME.ttf" in the assets folder; empty for the default font.
  std::string font;
  int pixelSize = 16;
  bool bold = false;
  /// Lines break to fit this many pixels; 0 breaks only at newlines.
  int wrapWidth = 0;
  TextAlign align = TextAlign::Left;
  auto operator<=>(const TextStyle&) const = default;
};

/// `text` in white (colour it with the vertex colour), shared by everyone showing the same text in
/// the same style; nullptr for empty text or when no font can be opened (logged once per font).
std::shared_ptr<Bitmap> RenderText(const std::string& text, const TextStyle& style);

/// The default font's file, or empty when none of the known places has it.
std::string DefaultFontFile(bool bold);

}  // namespace engine
