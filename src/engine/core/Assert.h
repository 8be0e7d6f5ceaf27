#pragma once
// Invariants the engine keeps by construction. In the Debug build (the one the sanitizer run
// uses) a broken one stops the program at the line that broke it, with the condition in the log;
// in a release build the check costs nothing. Misuse of a public call is not an invariant: those
// calls refuse with a log line instead and leave the world as it was.
#include <string_view>

namespace engine {
[[noreturn]] void AssertionFailed(std::string_view condition, std::string_view file, int line);
}  // namespace engine

#ifdef NDEBUG
#define RIFFRUN_ASSERT(condition) static_cast<void>(0)
#else
#define RIFFRUN_ASSERT(condition) \
  ((condition) ? static_cast<void>(0) : ::engine::AssertionFailed(#condition, __FILE__, __LINE__))
#endif
