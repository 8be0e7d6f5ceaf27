#pragma once
#include <optional>

#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

/// Where a trap or a thrown object travels. No member is 0, so an unset field moves nothing.
enum class MoveTrapDirection : int {
  Right = 1,
  Left = 2,
  Up = 3,
  Down = 4,
  LeftUpDiagonal = 5,
  RightUpDiagonal = 6,
  LeftDownDiagonal = 7,
  RightDownDiagonal = 8,
};
RIFFRUN_ENUM(MoveTrapDirection, {{"Right", 1}, {"Left", 2}, {"Up", 3}, {"Down", 4}, {"LeftUpDiagonal", 5},
                                 {"RightUpDiagonal", 6}, {"LeftDownDiagonal", 7}, {"RightDownDiagonal", 8}});

/// The travel vector of a direction; nothing for a value that names no member. Diagonals are
/// deliberately not normalised: a diagonal trap is √2 times faster than its speed.
std::optional<engine::Vec2> DirectionVector(MoveTrapDirection direction);

/// Only the four straight directions, for movers that ignore diagonals.
std::optional<engine::Vec2> StraightDirectionVector(MoveTrapDirection direction);
