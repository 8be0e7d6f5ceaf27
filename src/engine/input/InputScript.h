#pragma once
// Recorded input for headless runs, one event a line:
//
//   FRAME VERB ARGS        # comment
//
// FRAME counts the world's frames from 0 (the first frame). Verbs: axis NAME VALUE,
// press NAME, release NAME, tap NAME, click "LABEL", touch CONTROL press|release|tap,
// touch DPad VALUE, pointer X Y down|move|up.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputState.h"

namespace engine {

struct Bindings;

struct ScriptEvent {
  enum class Verb {
    Axis,
    Press,
    Release,
    Tap,
    Click,
    TouchPress,
    TouchRelease,
    TouchTap,
    TouchAxis,
    Pointer
  };
  std::uint64_t frame = 0;  ///< counted from 0
  int line = 0;             ///< 1-based line of the file, for messages
  Verb verb = Verb::Press;
  std::string name;  ///< axis, button, touch control or button label
  float value = 0;   ///< axis value
  Vec2 position{0, 0};
  PointerPhase phase = PointerPhase::Down;
};

class InputScript {
 public:
  /// Parses the whole text; names are checked against `bindings` and the touch controls. On a
  /// malformed line returns "file:LINE: what" and leaves the script empty.
  std::optional<std::string> Parse(std::string_view text, const std::string& file,
                                   const Bindings& bindings);
  /// Reads and parses the file at `path`.
  std::optional<std::string> Load(const std::string& path, const Bindings& bindings);

  const std::string& file() const { return file_; }
  /// Every event, ordered by frame and, within a frame, by line.
  const std::vector<ScriptEvent>& events() const { return events_; }

 private:
  std::string file_;
  std::vector<ScriptEvent> events_;
};

}  // namespace engine
