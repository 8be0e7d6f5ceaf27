#pragma once

#include <ostream>
#include <span>
#include <string_view>

/// The `riffrun save` command. `argv[0]` is "save"; then
///   save show FILE         prints the record in FILE as one JSON object
///   save write FILE JSON   writes the record given as JSON (see SaveJson.h) to FILE
/// Returns the exit status: 0 on success, 1 when the file or the JSON is bad
/// (the reason goes to stderr), 2 for a malformed command line.
int RunSaveTool(int argc, char** argv);

/// The same with explicit arguments and streams, for tests.
int RunSaveTool(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);
