#pragma once
#include "engine/core/Reflection.h"

/// The pattern a bullet rain fires in.
enum class ShootShape : int { Ray = 0, Circle = 1, Cone = 2 };
RIFFRUN_ENUM(ShootShape, {{"Ray", 0}, {"Circle", 1}, {"Cone", 2}});
