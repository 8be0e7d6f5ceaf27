#pragma once
// Recorded input for headless runs, one event a line:
//
//   FRAME VERB ARGS        # comment
//
// FRAME counts the world's frames from 0 (the first frame). Verbs: axis NAME VALUE,
// press NAME, release NAME, tap NAME, click "LABEL", touch CONTROL press|release|tap,
// touch DPad VALUE, pointer X Y down|move|up, focus lost|gained (the window's focus), key NAME
// (a tap of the key with that SDL name, whatever it is bound to), close (the window's close
// button).
//
// Two lines take no frame. `scene NAME` starts a block whose frames count from the end of the
// next load of that scene, so a long run is a chain of blocks that one level's timing cannot
// shift; `include FILE` reads another script in place (relative to this file's folder), its
// frames counted in the block it is included in.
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
    Pointer,
    Focus,
    Key,
    Close
  };
  std::uint64_t frame = 0;  ///< counted from 0
  int line = 0;             ///< 1-based line of its file, for messages
  std::size_t file = 0;     ///< which file: an index into InputScript::files()
  Verb verb = Verb::Press;
  std::string name;  ///< axis, button, touch control, button label or key
  float value = 0;   ///< axis value; for Focus, 1 gained and 0 lost
  Vec2 position{0, 0};
  PointerPhase phase = PointerPhase::Down;
  std::size_t block = 0;  ///< 0 counts from the first frame; others from their scene's load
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
  /// The script's own file first, then every included one.
  const std::vector<std::string>& files() const { return files_; }
  /// Every event, ordered by block, then frame and, within a frame, by file order.
  const std::vector<ScriptEvent>& events() const { return events_; }
  /// The scene each block waits for; block 0, counted from the first frame, has none.
  const std::vector<std::string>& blockScenes() const { return blockScenes_; }

 private:
  std::string file_;
  std::vector<ScriptEvent> events_;
  std::vector<std::string> blockScenes_{""};
  std::vector<std::string> files_;

  std::optional<std::string> ParseText(std::string_view text, const std::string& file,
                                       const Bindings& bindings, int depth,
                                       std::vector<ScriptEvent>& events);
};

}  // namespace engine
