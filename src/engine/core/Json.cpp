/*
 * Parses JSON with error messages that name the place of the failure, and shortens values for such
 * messages. Text is first parsed the plain way; only when that throws is it read again through
 * Locator, whose callbacks track the open objects and lists until the error.
 */
#include "engine/core/Json.h"

#include <vector>

namespace engine {

using nlohmann::json;

namespace {

constexpr std::size_t kExcerptLength = 80;
constexpr int kExcerptDepth = 3;
constexpr std::size_t kPathLevels = 8;

// The length is checked before each piece is added, so the text can run past the limit; Excerpt
// makes the final cut.
void AppendExcerpt(const json& value, int depth, std::string& out) {
  if (out.size() > kExcerptLength) return;
  if (!value.is_structured()) {
    out += value.dump();
    return;
  }
  const bool object = value.is_object();
  // With a depth limit of 3, [[[[1]]]] becomes [[[[...]]]]. Empty containers are still written in
  // full, since they cost no more than the marker.
  if (depth >= kExcerptDepth && !value.empty()) {
    out += object ? "{...}" : "[...]";
    return;
  }
  out += object ? '{' : '[';
  bool first = true;
  for (auto it = value.begin(); it != value.end() && out.size() <= kExcerptLength; ++it) {
    if (!first) out += ", ";
    first = false;
    if (object) out += json(it.key()).dump() + ": ";
    AppendExcerpt(*it, depth + 1, out);
  }
  out += object ? '}' : ']';
}

/// Follows a parse to the point where it fails, keeping the path of keys and list indices that
/// leads there. Only run once a parse has failed, so the common case pays nothing for it.
class Locator final : public nlohmann::json_sax<json> {
 public:
  std::size_t byte = 0;
  std::string message;

  std::string Path() const {
    std::string path;
    // Only the innermost levels are kept: with 10 open levels the first 2 are dropped and the path
    // starts with "...".
    const std::size_t skipped = levels_.size() > kPathLevels ? levels_.size() - kPathLevels : 0;
    if (skipped > 0) path = "...";
    for (std::size_t i = skipped; i < levels_.size(); ++i) {
      const Level& l = levels_[i];
      if (l.array) {
        // The index counts elements already begun, so the current one is one less: after the third
        // element starts, index is 3 and the path shows [2].
        path += "[" + std::to_string(l.index == 0 ? 0 : l.index - 1) + "]";
      } else if (!l.key.empty()) {
        // An object that has not reached its first key adds nothing to the path.
        path += (path.empty() ? "" : ".") + l.key;
      }
    }
    return path;
  }

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override {
    // Counts the container as an element of the enclosing list, which must happen before its own
    // level becomes the innermost one.
    Value();
    levels_.push_back({false, {}, 0});
    return true;
  }
  bool key(string_t& key) override {
    // Each key overwrites the one before it, so a level names the field read last. Long keys are
    // clipped to keep the message short.
    levels_.back().key = key.size() > kExcerptLength ? key.substr(0, kExcerptLength) + "..." : key;
    return true;
  }
  bool end_object() override { return End(); }
  bool start_array(std::size_t) override {
    Value();
    levels_.push_back({true, {}, 0});
    return true;
  }
  bool end_array() override { return End(); }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
    byte = position;
    message = e.what();
    // An element whose value failed to read has not been counted yet.
    if (!levels_.empty() && levels_.back().array) ++levels_.back().index;
    // Returning false stops the parser, which leaves the levels as they stood at the error.
    return false;
  }

 private:
  struct Level {
    bool array;
    std::string key;
    std::size_t index;  // elements begun so far in a list
  };
  bool Value() {
    if (!levels_.empty() && levels_.back().array) ++levels_.back().index;
    return true;
  }
  bool End() {
    levels_.pop_back();
    return true;
  }
  std::vector<Level> levels_;
};

}  // namespace

std::optional<json> ParseJson(const std::string& text, const std::string& file, std::string& error) {
  try {
    return json::parse(text);
  } catch (const json::exception&) {
    // Parse errors and numbers that overflow a double both end here.
    Locator locator;
    json::sax_parse(text, &locator);
    const std::string path = locator.Path();
    std::string message = locator.message;
    // The library's message can quote input text, so it is cut at 160 characters.
    if (message.size() > 2 * kExcerptLength) message = message.substr(0, 2 * kExcerptLength) + "...";
    error = file + ": invalid JSON at byte " + std::to_string(locator.byte) +
            (path.empty() ? "" : ", field '" + path + "'") + ": " + message;
    return std::nullopt;
  }
}

std::string Excerpt(const json& value) {
  std::string out;
  AppendExcerpt(value, 0, out);
  if (out.size() > kExcerptLength) out = out.substr(0, kExcerptLength) + "...";
  return out;
}

}  // namespace engine
