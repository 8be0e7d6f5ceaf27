/*
 * Turns the text of an input script into a sorted list of events, or into one message about the
 * first bad line. Text is cut into lines and lines into tokens; a token list is then either a
 * directive handled at once (scene, include) or an event checked against the bindings. Includes
 * recurse into the same parser, so the file list, the block list and the event vector are shared
 * by the whole tree. Sorting waits until everything has been read, and a parse that fails hands
 * over no events.
 */
#include "engine/input/InputScript.h"

#include <SDL2/SDL_keyboard.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/input/Bindings.h"
#include "engine/input/TouchControls.h"

namespace engine {
namespace {

// The quoted flag matters beyond spacing: a quoted word is not taken as a directive or a frame
// number, so "scene" in quotes at the start of a line is an error, not a new block.
struct Token {
  std::string text;
  bool quoted = false;
};

/// Splits a line into words and "quoted strings", stopping at an unquoted '#'.
std::optional<std::string> Tokenize(std::string_view line, std::vector<Token>& out) {
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      const std::size_t end = line.find('"', i + 1);
      // Quotes have no escape, so the next quote mark closes the string and a label cannot contain
      // one. An empty pair still gives a token, which counts as an argument.
      if (end == std::string_view::npos) return "unterminated quote";
      out.push_back({std::string(line.substr(i + 1, end - i - 1)), true});
      i = end + 1;
    } else {
      // A word also ends at '#' or a quote, with no space needed: tap Jump#hop gives tap and Jump,
      // and the rest is a comment.
      const std::size_t end = line.find_first_of(" \t\r#\"", i);
      const std::size_t stop = end == std::string_view::npos ? line.size() : end;
      out.push_back({std::string(line.substr(i, stop - i)), false});
      i = stop;
    }
  }
  return std::nullopt;
}

// Accepts the text only when all of it is one finite number. from_chars stops quietly at the first
// character it cannot use, so the end pointer is compared too: 0.5x is refused although 0.5 was
// read. inf and nan do parse, and isfinite turns them away.
std::optional<float> Number(const std::string& text) {
  float v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

template <class Map>
std::string NameList(const Map& map) {
  std::string names;
  for (const auto& [name, binding] : map) names += (names.empty() ? "" : ", ") + name;
  return names;
}

/// Reads one non-empty line into `e`; returns what is wrong with it.
std::optional<std::string> ParseLine(const std::vector<Token>& t, const Bindings& bindings,
                                     ScriptEvent& e) {
  using Verb = ScriptEvent::Verb;
  // The frame is unsigned, so from_chars refuses a minus sign, and a number too large for it comes
  // back as an error code.
  const auto [end, ec] =
      std::from_chars(t[0].text.data(), t[0].text.data() + t[0].text.size(), e.frame);
  if (t[0].quoted || ec != std::errc() || end != t[0].text.data() + t[0].text.size()) {
    return "expected a frame number (0 or more), got '" + t[0].text + "'";
  }
  if (t.size() < 2) return "expected a verb after the frame number";
  const std::string& verb = t[1].text;
  // The frame and the verb are not arguments: 10 axis Horizontal 1 has four tokens and two
  // arguments. Each branch checks the count before it indexes t[2] and beyond.
  const std::size_t args = t.size() - 2;
  auto arity = [&](std::size_t n, const char* usage) -> std::optional<std::string> {
    if (args == n) return std::nullopt;
    return "'" + verb + "' takes " + usage;
  };

  if (verb == "axis") {
    if (auto bad = arity(2, "an axis name and a value")) return bad;
    e.verb = Verb::Axis;
    e.name = t[2].text;
    if (!bindings.axes.contains(e.name)) {
      return "unknown axis '" + e.name + "' (axes: " + NameList(bindings.axes) + ")";
    }
    const auto v = Number(t[3].text);
    if (!v || *v < -1 || *v > 1)
      return "axis value must be a number from -1 to 1, got '" + t[3].text + "'";
    e.value = *v;
  } else if (verb == "press" || verb == "release" || verb == "tap") {
    if (auto bad = arity(1, "a button name")) return bad;
    e.verb = verb == "press" ? Verb::Press : verb == "release" ? Verb::Release : Verb::Tap;
    e.name = t[2].text;
    if (!bindings.buttons.contains(e.name)) {
      return "unknown button '" + e.name + "' (buttons: " + NameList(bindings.buttons) + ")";
    }
  } else if (verb == "click") {
    if (auto bad = arity(1, "a button label, like click \"New Game\"")) return bad;
    e.verb = Verb::Click;
    e.name = t[2].text;
  } else if (verb == "touch") {
    if (auto bad = arity(2, "a touch control and press, release, tap or a d-pad value")) return bad;
    e.name = t[2].text;
    const std::string& action = t[3].text;
    // DPad comes first because its argument is a number, while the other touch controls take a
    // phase word.
    if (e.name == TouchOverlay::kDPad) {
      const auto v = Number(action);
      if (!v || *v < -1 || *v > 1) return "DPad takes a value from -1 to 1, got '" + action + "'";
      e.verb = Verb::TouchAxis;
      e.value = *v;
    } else if (!TouchOverlay::IsButton(e.name)) {
      return "unknown touch control '" + e.name + "' (DPad, Jump, Fire1, Pause, leftButton, rightButton)";
    } else if (action == "press" || action == "release" || action == "tap") {
      e.verb = action == "press"     ? Verb::TouchPress
               : action == "release" ? Verb::TouchRelease
                                     : Verb::TouchTap;
    } else {
      return "touch " + e.name + " takes press, release or tap, got '" + action + "'";
    }
  } else if (verb == "pointer") {
    if (auto bad = arity(3, "x y and down, move or up")) return bad;
    e.verb = Verb::Pointer;
    const auto x = Number(t[2].text);
    const auto y = Number(t[3].text);
    if (!x || !y) return "pointer position must be two numbers (screen pixels)";
    e.position = {*x, *y};
    const std::string& phase = t[4].text;
    if (phase == "down") {
      e.phase = PointerPhase::Down;
    } else if (phase == "move") {
      e.phase = PointerPhase::Move;
    } else if (phase == "up") {
      e.phase = PointerPhase::Up;
    } else {
      return "pointer phase must be down, move or up, got '" + phase + "'";
    }
  } else if (verb == "key") {
    if (auto bad = arity(1, "a key name, like key Space")) return bad;
    e.verb = Verb::Key;
    e.name = t[2].text;
    if (SDL_GetScancodeFromName(e.name.c_str()) == SDL_SCANCODE_UNKNOWN) return "unknown key '" + e.name + "'";
  } else if (verb == "focus") {
    if (auto bad = arity(1, "lost or gained")) return bad;
    e.verb = Verb::Focus;
    if (t[2].text != "lost" && t[2].text != "gained") return "focus takes lost or gained, got '" + t[2].text + "'";
    // The focus state travels as a number; playback reads a value above 0 as gained.
    e.value = t[2].text == "gained" ? 1 : 0;
  } else if (verb == "close") {
    if (auto bad = arity(0, "nothing")) return bad;
    e.verb = Verb::Close;
  } else {
    return "unknown verb '" + verb +
           "' (axis, press, release, tap, click, touch, pointer, focus, key, close; scene and include take no frame)";
  }
  return std::nullopt;
}

}  // namespace

namespace {
// Deep enough for a run made of per-level scripts; a file that includes itself stops here.
constexpr int kMaxIncludeDepth = 8;

std::optional<std::string> ReadText(const std::string& path, std::string& text) {
  // A folder opens like a file and reads as nothing: an empty script would play on unasked.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return path + ": is a folder, not an input script";
  // Binary mode leaves line endings alone; the '\r' of a CRLF file is then skipped by Tokenize as
  // a blank.
  std::ifstream in(path, std::ios::binary);
  if (!in) return path + ": file not found";
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return std::nullopt;
}
}  // namespace

// Appends the events of one file to `events`, in reading order, and calls itself for includes.
// `depth` is 0 for the script itself and grows by one per nested include.
std::optional<std::string> InputScript::ParseText(std::string_view text, const std::string& file,
                                                  const Bindings& bindings, int depth,
                                                  std::vector<ScriptEvent>& events) {
  // Taken before any include is read, because each include appends its own name to files_ and the
  // last index would no longer be this file's.
  const std::size_t fileIndex = files_.size();
  files_.push_back(file);
  int lineNumber = 0;
  std::size_t start = 0;
  // The last line needs no newline: `stop` is then the text's size and `start` moves one past it,
  // which ends the loop.
  while (start <= text.size()) {
    const std::size_t newline = text.find('\n', start);
    const std::size_t stop = newline == std::string_view::npos ? text.size() : newline;
    const std::string_view line = text.substr(start, stop - start);
    start = stop + 1;
    ++lineNumber;
    const auto failed = [&](const std::string& what) { return file + ":" + std::to_string(lineNumber) + ": " + what; };

    std::vector<Token> tokens;
    if (auto error = Tokenize(line, tokens)) return failed(*error);
    if (tokens.empty()) continue;
    const std::string& first = tokens[0].text;
    if (!tokens[0].quoted && first == "scene") {
      if (tokens.size() != 2) return failed("'scene' takes a scene name, like scene Level3");
      // Later events belong to this block, even those after the include line when the scene line
      // stands in an included file, since the list is shared.
      blockScenes_.push_back(tokens[1].text);
      continue;
    }
    if (!tokens[0].quoted && first == "include") {
      if (tokens.size() != 2) return failed("'include' takes a file name");
      // Files at depth 0 to 7 may include another; an include line at depth 8 is refused.
      if (depth >= kMaxIncludeDepth) return failed("includes nested deeper than " + std::to_string(kMaxIncludeDepth));
      const std::string path = (std::filesystem::path(file).parent_path() / tokens[1].text).string();
      std::string included;
      if (auto error = ReadText(path, included)) return failed(*error);
      // Returned as it is, because the message already names the included file and its line.
      if (auto error = ParseText(included, path, bindings, depth + 1, events)) return error;
      continue;
    }
    ScriptEvent e;
    e.line = lineNumber;
    e.file = fileIndex;
    // blockScenes_ starts with one nameless entry, so events before the first scene line get block
    // 0.
    e.block = blockScenes_.size() - 1;
    if (auto error = ParseLine(tokens, bindings, e)) return failed(*error);
    events.push_back(std::move(e));
  }
  return std::nullopt;
}

std::optional<std::string> InputScript::Parse(std::string_view text, const std::string& file,
                                              const Bindings& bindings) {
  file_ = file;
  events_.clear();
  files_.clear();
  blockScenes_.assign(1, "");
  // Collected locally, so events_ stays empty unless the whole text parses.
  std::vector<ScriptEvent> events;
  if (auto error = ParseText(text, file, bindings, 0, events)) {
    files_.clear();
    blockScenes_.assign(1, "");
    return error;
  }
  // Lines may be written in any frame order. Stability keeps events of the same block and frame in
  // the order they were read, so a press written above a release still comes first.
  std::stable_sort(events.begin(), events.end(), [](const ScriptEvent& a, const ScriptEvent& b) {
    return a.block != b.block ? a.block < b.block : a.frame < b.frame;
  });
  events_ = std::move(events);
  return std::nullopt;
}

std::optional<std::string> InputScript::Load(const std::string& path, const Bindings& bindings) {
  std::string text;
  if (auto error = ReadText(path, text)) {
    file_ = path;
    events_.clear();
    return error;
  }
  return Parse(text, path, bindings);
}

}  // namespace engine
