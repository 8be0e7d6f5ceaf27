/*
 * Logs the broken condition with its file and line, then aborts, so control never returns to the
 * caller.
 */
#include "engine/core/Assert.h"

#include <cstdlib>
#include <string>

#include "engine/core/Log.h"

namespace engine {

void AssertionFailed(std::string_view condition, std::string_view file, int line) {
  Log::Error("assertion failed: " + std::string(condition) + " (" + std::string(file) + ":" + std::to_string(line) + ")");
  std::abort();
}

}  // namespace engine
