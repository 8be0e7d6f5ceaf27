#pragma once
#include "engine/core/Reflection.h"

/// Which objects of its list a throwing attack sends: every other one, or all of them.
enum class ThrowType : int { Random = 0, AllObjects = 1 };
RIFFRUN_ENUM(ThrowType, {{"Random", 0}, {"AllObjects", 1}});
