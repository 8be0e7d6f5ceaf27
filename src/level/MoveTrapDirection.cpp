/*
 * Turns a travel direction into a vector of whole steps with positive y as up, for all eight
 * directions or for the four straight ones alone.
 */
#include "level/MoveTrapDirection.h"

using engine::Vec2;

std::optional<Vec2> DirectionVector(MoveTrapDirection direction) {
  switch (direction) {
    case MoveTrapDirection::Right: return Vec2(1, 0);
    case MoveTrapDirection::Left: return Vec2(-1, 0);
    case MoveTrapDirection::Up: return Vec2(0, 1);
    case MoveTrapDirection::Down: return Vec2(0, -1);
    case MoveTrapDirection::LeftUpDiagonal: return Vec2(-1, 1);
    case MoveTrapDirection::RightUpDiagonal: return Vec2(1, 1);
    case MoveTrapDirection::LeftDownDiagonal: return Vec2(-1, -1);
    case MoveTrapDirection::RightDownDiagonal: return Vec2(1, -1);
  }
  return std::nullopt;
}

std::optional<Vec2> StraightDirectionVector(MoveTrapDirection direction) {
  const int value = static_cast<int>(direction);
  // Relies on Right to Down being the unbroken run 1 to 4: an unset 0 and LeftUpDiagonal, 5, both
  // give nothing.
  if (value < static_cast<int>(MoveTrapDirection::Right) || value > static_cast<int>(MoveTrapDirection::Down)) {
    return std::nullopt;
  }
  return DirectionVector(direction);
}
