/*
 * Finds the tile at a grid cell, from rows that may differ in length, and lists the component's
 * fields for a visitor.
 */
#include "engine/render/Tilemap.h"

#include <algorithm>

namespace engine {

RIFFRUN_REGISTER_COMPONENT(Tilemap);

int Tilemap::width() const {
  std::size_t w = 0;
  for (const auto& row : rows) w = std::max(w, row.size());
  return static_cast<int>(w);
}

int Tilemap::TileAt(int x, int y) const {
  if (y < 0 || y >= height() || x < 0) return -1;
  // Rows are stored top first: with 3 rows, y = 0 reads rows[2].
  const auto& row = rows[rows.size() - 1 - static_cast<std::size_t>(y)];
  if (x >= static_cast<int>(row.size())) return -1;
  return row[static_cast<std::size_t>(x)];
}

void Tilemap::Fields(FieldVisitor& v) {
  v("tileset", tileset);
  v("cellSize", cellSize);
  v("color", color);
  v("rows", rows);
}

}  // namespace engine
