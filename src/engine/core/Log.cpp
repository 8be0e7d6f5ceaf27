#include "engine/core/Log.h"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace engine {
namespace {

struct LogState {
  std::ofstream file;
  bool quiet = false;
  Log::Sink sink;
};

LogState& State() {
  static LogState state;
  return state;
}

void Write(std::string_view prefix, std::string_view line) {
  LogState& s = State();
  if (!s.quiet) {
    std::cerr << prefix << line << '\n';
  }
  if (s.file.is_open()) {
    s.file << prefix << line << '\n';
    s.file.flush();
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
  State().file = std::ofstream(path, std::ios::out | std::ios::trunc);
  return State().file.is_open();
}

void Log::CloseFile() { State().file.close(); }
void Log::SetQuiet(bool quiet) { State().quiet = quiet; }
void Log::SetSink(Sink sink) { State().sink = std::move(sink); }

}  // namespace engine
