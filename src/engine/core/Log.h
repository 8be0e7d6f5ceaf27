#pragma once
// The engine log: every line goes to stderr and, when opened, to a file. Tests capture lines
// through a sink so they can assert on the game's diagnostic messages.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Log {
 public:
  using Sink = std::function<void(std::string_view line)>;

  static void Info(std::string_view line);
  static void Warning(std::string_view line);
  static void Error(std::string_view line);

  /// Copies every later line to `path`; false when the file cannot be opened.
  static bool OpenFile(const std::string& path);
  /// Closes the file; false when any line since OpenFile failed to reach it (a full disk, a
  /// file-size limit), which was said once on stderr when it happened.
  static bool CloseFile();
  /// Silences stderr (the file and the sink still get every line).
  static void SetQuiet(bool quiet);
  /// Receives every line after it is written; an empty sink removes it.
  static void SetSink(Sink sink);
};

}  // namespace engine
