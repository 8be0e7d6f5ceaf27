#pragma once
// What the physics calls accept. Box2D stops the program on a value it cannot handle (not finite,
// a ray of no length, a negative damping), so the public calls refuse such values first, each
// with one log line, and leave the world as it was.
#include <cmath>
#include <string>

#include "engine/core/Math.h"

namespace engine::physics {

/// No position or ray end lies farther than this from the origin on either axis, in units: well
/// past any level, and near enough that a float still resolves a Guy's foot ray.
inline constexpr float kWorldBound = 1e5f;
/// No velocity, force, torque or angle is larger than this.
inline constexpr float kMagnitudeBound = 1e9f;

inline bool Within(float v, float bound) { return std::isfinite(v) && std::fabs(v) <= bound; }
inline bool Within(Vec2 v, float bound) { return Within(v.x, bound) && Within(v.y, bound); }
inline bool InWorld(Vec2 p) { return Within(p, kWorldBound); }

/// Logs that `call` on `who` refused `value`; returns true, so a refusal reads
/// `if (!ok) return Refuse(...)`.
bool Refuse(const std::string& who, const char* call, const std::string& value, const char* why);
std::string Text(float v);
std::string Text(Vec2 v);

}  // namespace engine::physics
