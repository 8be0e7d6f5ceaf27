#include "engine/core/Log.h"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace engine {
namespace {

struct LogState {
  std::ofstream file;
  std::string path;
  bool fileFailed = false;
  bool quiet = false;
  Log::Sink sink;
};

LogState& State() {
  static LogState state;
  return state;
}

// Said once on stderr, even when quiet: the file can no longer tell, and a run that goes on with
// half a log must not pass for a good one.
void FileFailed(LogState& s) {
  s.fileFailed = true;
  s.file.close();
  std::fprintf(stderr, "%s: cannot write the log file; later lines are not in it\n", s.path.c_str());
}

void Write(std::string_view prefix, std::string_view line) {
  LogState& s = State();
  if (!s.quiet) {
    std::cerr << prefix << line << '\n';
  }
  if (s.file.is_open()) {
    s.file << prefix << line << '\n';
    s.file.flush();
    if (!s.file) FileFailed(s);
  }
  if (s.sink) {
    s.sink(line);
  }
}

}  // namespace

void Log::Info(std::string_view line) { Write("", line); }
void Log::Warning(std::string_view line) { Write("warning: ", line); }
void Log::Error(std::string_view line) { Write("error: ", line); }

bool Log::OpenFile(const std::string& path) {
  LogState& s = State();
  s.file = std::ofstream(path, std::ios::out | std::ios::trunc);
  s.path = path;
  s.fileFailed = false;
  return s.file.is_open();
}

bool Log::CloseFile() {
  LogState& s = State();
  if (s.file.is_open()) {
    s.file.close();
    if (!s.file) FileFailed(s);
  }
  return !s.fileFailed;
}
void Log::SetQuiet(bool quiet) { State().quiet = quiet; }
void Log::SetSink(Sink sink) { State().sink = std::move(sink); }

}  // namespace engine
