/*
 * Turns argv into AppOptions in one pass from left to right. Each option that takes a value
 * fetches it through a small lambda that moves the loop index past it, then checks and stores it.
 * The first bad argument ends the parse with a message, and out keeps what was stored up to then.
 * An option given twice keeps its last value, except --screenshot, which adds to a list.
 */
#include "engine/app/Options.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace engine {
namespace {

// The whole text must be the number: "60" passes, while "60x" fails because the conversion stops
// before the x. Empty text, a leading space or plus sign, a value too large for T, and a minus
// sign for an unsigned T fail as well.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

const char* UsageText() {
  return "usage: riffrun [options]\n"
         "       riffrun save show FILE | riffrun save write FILE JSON\n"
         "  --scene NAME             start in the given scene\n"
         "  --headless               no window, no audio device, fixed time step\n"
         "  --frames N               stop after N frames\n"
         "  --input FILE             input script\n"
         "  --seed N                 seed for the game's random numbers\n"
         "  --data-dir DIR           save folder\n"
         "  --platform pc|android    behave as the desktop or as a touch build\n"
         "  --screenshot N:FILE.png  capture frame N (may be repeated)\n"
         "  --dump FILE.json         live entities at exit\n"
         "  --log FILE               copy of the engine log\n"
         "  --size WxH               window size (default 1280x720; sides 64 to 16384)\n"
         "  --fullscreen             start in fullscreen\n"
         "  --renderer auto|gpu|software  how the window draws (auto: the graphics card if any)\n";
}

std::optional<std::string> ParseOptions(int argc, char** argv, AppOptions& out) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Captures i by reference, so taking a value also keeps the loop from reading it as an option.
    // The value is taken as it stands, even if it begins with dashes.
    auto value = [&](std::string_view& v) -> bool {
      if (i + 1 >= argc) return false;
      v = argv[++i];
      return true;
    };
    std::string_view v;
    if (arg == "--headless") {
      out.headless = true;
    } else if (arg == "--fullscreen") {
      out.fullscreen = true;
      out.windowChosen = true;
    } else if (arg == "--frames") {
      std::uint64_t n = 0;
      if (!value(v) || !ParseNumber(v, n)) return "--frames needs a whole number of frames";
      out.frames = n;
    } else if (arg == "--seed") {
      std::uint64_t n = 0;
      if (!value(v) || !ParseNumber(v, n)) return "--seed needs a whole number";
      out.seed = n;
    } else if (arg == "--input") {
      if (!value(v)) return "--input needs a file";
      out.inputScript = v;
    } else if (arg == "--data-dir") {
      if (!value(v)) return "--data-dir needs a folder";
      out.dataDir = v;
    } else if (arg == "--scene") {
      if (!value(v)) return "--scene needs a scene name";
      out.scene = v;
    } else if (arg == "--platform") {
      if (!value(v) || (v != "pc" && v != "android")) return "--platform takes pc or android";
      out.platform = v;
    } else if (arg == "--screenshot") {
      // A missing value also becomes npos, so one check covers both cases. The split is at the
      // first colon, so the path may hold more: "120:C:/a.png" gives frame 120 and "C:/a.png". In
      // "120:" the path would be empty, and it is refused.
      const auto colon = value(v) ? v.find(':') : std::string_view::npos;
      Screenshot shot;
      if (colon == std::string_view::npos || !ParseNumber(v.substr(0, colon), shot.frame) ||
          colon + 1 >= v.size()) {
        return "--screenshot takes FRAME:FILE.png";
      }
      shot.path = v.substr(colon + 1);
      out.screenshots.push_back(shot);
    } else if (arg == "--renderer") {
      if (!value(v) || (v != "auto" && v != "gpu" && v != "software")) {
        return "--renderer takes auto, gpu or software";
      }
      out.renderer = v;
    } else if (arg == "--dump") {
      if (!value(v)) return "--dump needs a file";
      out.dump = v;
    } else if (arg == "--log") {
      if (!value(v)) return "--log needs a file";
      out.log = v;
    } else if (arg == "--size") {
      // "1280x720" splits into 1280 and 720, and "1280x720x2" fails because "720x2" is not wholly
      // a number. The limits are compared only after both sides have parsed, and they are
      // inclusive.
      const auto x = value(v) ? v.find('x') : std::string_view::npos;
      if (x == std::string_view::npos || !ParseNumber(v.substr(0, x), out.width) ||
          !ParseNumber(v.substr(x + 1), out.height) || out.width < 64 || out.height < 64 ||
          out.width > AppOptions::kMaxSide || out.height > AppOptions::kMaxSide) {
        return "--size takes WIDTHxHEIGHT, each from 64 to " + std::to_string(AppOptions::kMaxSide);
      }
      out.windowChosen = true;
    } else {
      return "unknown option '" + std::string(arg) + "'";
    }
  }
  return std::nullopt;
}

}  // namespace engine
