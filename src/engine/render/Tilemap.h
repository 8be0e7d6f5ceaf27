#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

/// A grid of tiles on its entity: cell (0, 0) is the bottom-left cell, with its bottom-left corner
/// at the entity's position; cells are `cellSize` units wide and tall.
class Tilemap : public Component {
  RIFFRUN_COMPONENT(Tilemap)
 public:
  /// The atlas whose "tiles" list maps indices to sprites ("sprites/tiles.json").
  std::string tileset = "sprites/tiles.json";
  float cellSize = 1.0f;
  Color color;
  /// Rows of tile indices, top row first; -1 is an empty cell.
  std::vector<std::vector<int>> rows;

  int width() const;
  int height() const { return static_cast<int>(rows.size()); }
  /// The tile index at column x, row y counted from the bottom; -1 outside or empty.
  int TileAt(int x, int y) const;
  bool HasTile(int x, int y) const { return TileAt(x, y) >= 0; }

  void Fields(FieldVisitor& v) override;
};

}  // namespace engine
