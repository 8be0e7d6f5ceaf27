/*
 * Turns the solid cells of a Tilemap into closed outlines and hands them on as Box2D chain loops.
 * TileOutlines works in whole cell units; BuildShapes scales, offsets and transforms its corners,
 * and also stores a snapshot of the grid. Encloses answers from that snapshot, not from the live
 * map, so its answers follow the last completed BuildShapes.
 */
#include <box2d/box2d.h>

#include <cmath>

#include "engine/physics/Collider2D.h"
#include "engine/render/Tilemap.h"

namespace engine {

RIFFRUN_REGISTER_COMPONENT(TilemapCollider2D);

void TilemapCollider2D::Require(Requirements& r) const { r.Need<Tilemap>(); }

std::vector<std::vector<Vec2>> TileOutlines(const Tilemap& map) {
  const int w = map.width(), h = map.height();
  const int stride = w + 1;
  // Corners are numbered row by row, with one more per row than there are cells. In a map 3 cells
  // wide the stride is 4, so corner (2, 1) is 6, and point gives back 6 % 4 = 2 and 6 / 4 = 1.
  auto corner = [stride](int x, int y) { return y * stride + x; };
  auto point = [stride](int id) { return Vec2(id % stride, id / stride); };

  // Every cell side between solid and empty, directed with the solid cell on its left.
  struct Edge {
    int from, to;
  };
  std::vector<Edge> edges;
  std::vector<std::vector<int>> leaving(static_cast<std::size_t>(stride * (h + 1)));
  auto add = [&](int from, int to) {
    leaving[static_cast<std::size_t>(from)].push_back(static_cast<int>(edges.size()));
    edges.push_back({from, to});
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (!map.HasTile(x, y)) continue;
      // The four sides run counter-clockwise with y up. At the border these lookups reach one cell
      // outside the grid, and HasTile has to say false there for the outline to close.
      if (!map.HasTile(x, y - 1)) add(corner(x, y), corner(x + 1, y));
      if (!map.HasTile(x + 1, y)) add(corner(x + 1, y), corner(x + 1, y + 1));
      if (!map.HasTile(x, y + 1)) add(corner(x + 1, y + 1), corner(x, y + 1));
      if (!map.HasTile(x - 1, y)) add(corner(x, y + 1), corner(x, y));
    }
  }

  std::vector<std::vector<Vec2>> loops;
  std::vector<bool> used(edges.size(), false);
  for (std::size_t start = 0; start < edges.size(); ++start) {
    if (used[start]) continue;
    std::vector<Vec2> loop;
    int current = static_cast<int>(start);
    do {
      used[static_cast<std::size_t>(current)] = true;
      const Edge e = edges[static_cast<std::size_t>(current)];
      loop.push_back(point(e.from));
      const Vec2 dir = point(e.to) - point(e.from);
      // Where two cells touch only at a corner, turning left keeps each one's outline apart.
      int next = -1;
      for (int candidate : leaving[static_cast<std::size_t>(e.to)]) {
        // A used side is skipped, except the starting one: reaching it again is what ends the
        // walk.
        if (used[static_cast<std::size_t>(candidate)] && candidate != static_cast<int>(start))
          continue;
        const Edge c = edges[static_cast<std::size_t>(candidate)];
        const Vec2 d = point(c.to) - point(c.from);
        if (next < 0 || dir.x * d.y - dir.y * d.x > 0) next = candidate;
      }
      current = next;
    } while (current >= 0 && current != static_cast<int>(start));

    std::vector<Vec2> corners;
    for (std::size_t i = 0; i < loop.size(); ++i) {
      const Vec2 prev = loop[(i + loop.size() - 1) % loop.size()], here = loop[i],
                 next = loop[(i + 1) % loop.size()];
      const Vec2 a = here - prev, b = next - here;
      // A zero cross product means the path runs straight on, so the point is dropped. Two cells
      // side by side have six sides but keep only four corners.
      if (a.x * b.y - a.y * b.x != 0) corners.push_back(here);
    }
    if (corners.size() >= 3) loops.push_back(std::move(corners));
  }
  return loops;
}

void TilemapCollider2D::BuildShapes(const ShapeFrame& frame, const ShapeSink& sink) const {
  const Tilemap* map = GetComponent<Tilemap>();
  if (!map) {
    Problem("needs a Tilemap on its entity");
    return;
  }
  // Written as a negation so that NaN is refused too; Encloses later divides by this value.
  if (!(map->cellSize > 0)) {
    Problem("the Tilemap's field 'cellSize' must be positive");
    return;
  }
  builtWidth_ = map->width();
  builtCellSize_ = map->cellSize;
  builtCells_.assign(static_cast<std::size_t>(builtWidth_ * map->height()), false);
  for (int y = 0; y < map->height(); ++y) {
    for (int x = 0; x < builtWidth_; ++x) {
      builtCells_[static_cast<std::size_t>(y * builtWidth_ + x)] = map->HasTile(x, y);
    }
  }
  for (const auto& loop : TileOutlines(*map)) {
    std::vector<b2Vec2> v;
    for (Vec2 p : loop) {
      const Vec2 q = frame.Apply(p * map->cellSize + offset);
      v.emplace_back(q.x, q.y);
    }
    // Mirroring turns the loop around; solid must stay on the inside.
    if (frame.Flips()) std::reverse(v.begin(), v.end());
    b2ChainShape chain;
    // CreateLoop joins the last vertex to the first itself and needs at least three, which
    // TileOutlines ensures.
    chain.CreateLoop(v.data(), static_cast<int>(v.size()));
    sink(chain);
  }
}

}  // namespace engine

namespace engine {

bool TilemapCollider2D::Encloses(Vec2 worldPoint) const {
  // Zero width means there is no grid to look in, and it would be a divisor below.
  if (builtWidth_ == 0) return false;
  const Vec3 local = transform().InverseTransformPoint(Vec3(worldPoint, 0));
  // Undoes the steps of BuildShapes in reverse order. With cell size 0.5 and offset (1, 0), local
  // (2.2, 0.3) becomes (2.4, 0.6), which is cell (2, 0).
  const Vec2 cell = (Vec2(local.x, local.y) - offset) / builtCellSize_;
  // A plain cast would round -0.3 to 0 and count a point left of the map as in its first column;
  // floor gives -1.
  const int x = static_cast<int>(std::floor(cell.x)), y = static_cast<int>(std::floor(cell.y));
  const int height = static_cast<int>(builtCells_.size()) / builtWidth_;
  return x >= 0 && y >= 0 && x < builtWidth_ && y < height &&
         builtCells_[static_cast<std::size_t>(y * builtWidth_ + x)];
}

}  // namespace engine
