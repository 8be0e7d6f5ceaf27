/*
 * Finds a font file, opens it at a pixel size and style, and renders UTF-8 text into shared
 * bitmaps. RenderText asks its cache first, then goes through ResolveFont for a file and style,
 * OpenFont for the SDL_ttf handle, and SDL_ttf for the surface. Open fonts are kept strongly,
 * while rendered bitmaps are held only weakly and live as long as a caller keeps them. Failures
 * return null and are tried again on the next call, but each is logged once.
 */
#include "engine/ui/Font.h"

#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <set>
#include <tuple>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/Bitmap.h"

namespace engine {
namespace {

// The order matters: DefaultFontFile takes the first path that is a regular file, so the assets
// folder wins over an installed font.
std::vector<std::string> DefaultCandidates(bool bold) {
  const std::string name = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
  return {Assets::Path("fonts/" + name), "/usr/share/fonts/truetype/dejavu/" + name,
          "/usr/share/fonts/TTF/" + name, "/usr/share/fonts/dejavu/" + name,
          "/usr/share/fonts/dejavu-sans-fonts/" + name, "/usr/local/share/fonts/" + name};
}

// insert reports whether the key was new, so a label that fails on every frame still logs a single
// line.
void ReportOnce(const std::string& key, const std::string& message) {
  static std::set<std::string> reported;
  if (reported.insert(key).second) Log::Error(message);
}

/// Opened fonts by file, size and style; kept for the run (a game uses a handful).
struct OpenFonts {
  std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts;
  ~OpenFonts() {
    // Fonts are closed before TTF_Quit, since the library has to be running when TTF_CloseFont is
    // called.
    for (auto& entry : fonts) TTF_CloseFont(entry.second);
    if (TTF_WasInit()) TTF_Quit();
  }
};

TTF_Font* OpenFont(const std::string& file, int pixelSize, int style) {
  static OpenFonts open;
  auto& fonts = open.fonts;
  // The style is part of the key because TTF_SetFontStyle changes the handle itself; a bold and a
  // normal use of one file need separate handles.
  const auto key = std::make_tuple(file, pixelSize, style);
  if (auto it = fonts.find(key); it != fonts.end()) return it->second;
  if (!TTF_WasInit() && TTF_Init() != 0) {
    ReportOnce("ttf", std::string("text: cannot start SDL_ttf: ") + TTF_GetError());
    return nullptr;
  }
  TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
  if (!font) {
    ReportOnce(file, "text: cannot open font " + file + ": " + TTF_GetError());
    return nullptr;
  }
  TTF_SetFontStyle(font, style);
  fonts[key] = font;
  return font;
}

/// The font file and style to use for `style`; empty when there is none.
std::pair<std::string, int> ResolveFont(const TextStyle& style) {
  if (!style.font.empty()) {
    const std::string file = Assets::Path(style.font);
    std::error_code ec;
    // With `ec` given, a path that cannot be examined counts as missing instead of throwing. A
    // named font has its bold made by SDL_ttf.
    if (std::filesystem::is_regular_file(file, ec)) return {file, style.bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL};
    ReportOnce(file, "text: font " + file + " not found, using the default font");
  }
  // The bold file already has bold glyphs, so it gets the normal style; adding TTF_STYLE_BOLD
  // would thicken them twice.
  if (std::string file = DefaultFontFile(style.bold); !file.empty()) return {file, TTF_STYLE_NORMAL};
  // No bold face installed: embolden the regular one.
  if (std::string file = DefaultFontFile(false); style.bold && !file.empty()) return {file, TTF_STYLE_BOLD};
  std::string tried;
  for (const std::string& c : DefaultCandidates(false)) tried += (tried.empty() ? "" : ", ") + c;
  ReportOnce("default font", "text: no default font; tried " + tried + " (Debian: install fonts-dejavu-core)");
  return {};
}

int WrappedAlign(TextAlign align) {
  switch (align) {
    case TextAlign::Center: return TTF_WRAPPED_ALIGN_CENTER;
    case TextAlign::Right: return TTF_WRAPPED_ALIGN_RIGHT;
    case TextAlign::Left: break;
  }
  return TTF_WRAPPED_ALIGN_LEFT;
}

}  // namespace

std::string DefaultFontFile(bool bold) {
  std::error_code ec;
  for (const std::string& c : DefaultCandidates(bold)) {
    if (std::filesystem::is_regular_file(c, ec)) return c;
  }
  return {};
}

std::shared_ptr<Bitmap> RenderText(const std::string& text, const TextStyle& style) {
  if (text.empty() || style.pixelSize <= 0) return nullptr;
  static std::map<std::pair<std::string, TextStyle>, std::weak_ptr<Bitmap>> cache;
  // A reference into a std::map stays valid while other entries come and go, so `slot` can be
  // filled after the rendering.
  auto& slot = cache[{text, style}];
  if (auto cached = slot.lock()) return cached;

  const auto [file, ttfStyle] = ResolveFont(style);
  if (file.empty()) return nullptr;
  TTF_Font* font = OpenFont(file, style.pixelSize, ttfStyle);
  if (!font) return nullptr;
  // Set before every render, because texts of different alignment share one font handle.
  TTF_SetFontWrappedAlign(font, WrappedAlign(style.align));
  const SDL_Color white{255, 255, 255, 255};
  // The clamp comes before the cast: a width of -1 would otherwise turn into 4294967295.
  SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white,
                                                        static_cast<Uint32>(std::max(0, style.wrapWidth)));
  if (!surface) {
    ReportOnce(file + text, "text: cannot render \"" + text + "\": " + TTF_GetError());
    return nullptr;
  }
  auto bitmap = Bitmap::Adopt(surface);
  slot = bitmap;
  // Texts that changed leave expired entries; clear them out whenever the cache has doubled.
  static std::size_t sweepAt = 256;
  if (cache.size() > sweepAt) {
    std::erase_if(cache, [](const auto& e) { return e.second.expired(); });
    // With 200 live entries left the next sweep waits for more than 400; with 40 left the floor of
    // 256 applies.
    sweepAt = std::max<std::size_t>(256, cache.size() * 2);
  }
  return bitmap;
}

}  // namespace engine
