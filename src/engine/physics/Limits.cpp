/*
 * Writes the log line for a refused call and renders its numbers in the short %g form:
 * Text(Vec2(1.5f, -2)) gives "1.5, -2".
 */
#include "engine/physics/Limits.h"

#include <cstdio>

#include "engine/core/Log.h"

namespace engine::physics {

bool Refuse(const std::string& who, const char* call, const std::string& value, const char* why) {
  Log::Error(who + ": " + call + "(" + value + ") refused: " + why);
  return true;
}

std::string Text(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return text;
}

std::string Text(Vec2 v) { return Text(v.x) + ", " + Text(v.y); }

}  // namespace engine::physics
