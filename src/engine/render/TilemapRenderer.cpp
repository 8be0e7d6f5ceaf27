/*
 * Draws a tilemap cell by cell, or in blocks when the context can keep them. Draw fetches the
 * atlas through TilesetOf, works out which cells the view covers, and tries DrawChunks unless a
 * flash is running; what that declines goes to DrawCells, which issues one sprite per filled cell.
 * DrawChunks uses DrawCells too, both to fill a kept block and to draw one that could not be kept.
 * The atlas and the sets of reported problems are mutable state shared by these const methods, and
 * TilesetOf must run before SpriteOf, because the missing tiles on record belong to the tileset
 * loaded last.
 */
#include "engine/render/TilemapRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Bitmap.h"
#include "engine/render/ChunkCache.h"
#include "engine/render/Display.h"
#include "engine/render/Sprite.h"
#include "engine/render/Tilemap.h"

namespace engine {

RIFFRUN_REGISTER_COMPONENT(TilemapRenderer);

void TilemapRenderer::Require(Requirements& r) const { r.Need<Tilemap>(); }

namespace {
Rect MapArea(const Tilemap& map) {
  return {{0, 0}, {static_cast<float>(map.width()) * map.cellSize, static_cast<float>(map.height()) * map.cellSize}};
}
}  // namespace

const Atlas* TilemapRenderer::TilesetOf(const Tilemap& map) const {
  // The name is recorded before loading, so a failed load leaves a null atlas that is not tried
  // again until the name changes.
  if (map.tileset != loadedTileset_) {
    loadedTileset_ = map.tileset;
    // Tile numbers mean something else in another atlas, so the new one reports its own gaps.
    missingTiles_.clear();
    std::string error;
    atlas_ = Atlas::Load(map.tileset, error);
    // The insert succeeds once per name, so a game switching back to a broken tileset does not log
    // it again.
    if (!atlas_ && failedTilesets_.insert(map.tileset).second) {
      Log::Error("TilemapRenderer on '" + entity().Path() + "': field 'tileset': " + error);
    }
  }
  return atlas_.get();
}

std::optional<Rect> TilemapRenderer::WorldBounds() const {
  const Tilemap* map = GetComponent<Tilemap>();
  if (!map || map->width() == 0 || map->height() == 0) return std::nullopt;
  return TransformBounds(MapArea(*map), WorldMatrixOf(transform()));
}

const Sprite* TilemapRenderer::SpriteOf(const Atlas& atlas, int tile) const {
  const Sprite* sprite = atlas.Tile(tile).get();
  if (!sprite && missingTiles_.insert(tile).second) {
    Log::Error("TilemapRenderer on '" + entity().Path() + "': tile " + std::to_string(tile) +
               " has no sprite in the \"tiles\" list of " + atlas.path());
  }
  return sprite;
}

void TilemapRenderer::Draw(DrawContext& context) const {
  const Tilemap* map = GetComponent<Tilemap>();
  // The cell size divides the view below, so zero must not get past here.
  if (!map || map->cellSize <= 0) return;
  const Atlas* atlas = TilesetOf(*map);
  if (!atlas) return;
  const Mat4 localToWorld = WorldMatrixOf(transform());
  // The cells under the camera: its view taken back into the map's own space.
  const Rect local = TransformBounds(context.view, glm::inverse(localToWorld));
  // With cells of 16 units, a view from x = 40 to 100 covers columns 2 to 6. Flooring before the
  // cast matters left of the map: -0.5 must become -1, not 0, so that a view wholly outside leaves
  // x1 below x0 and the loops draw nothing.
  const Cells cells{std::max(0, static_cast<int>(std::floor(local.min.x / map->cellSize))),
                    std::max(0, static_cast<int>(std::floor(local.min.y / map->cellSize))),
                    std::min(map->width() - 1, static_cast<int>(std::floor(local.max.x / map->cellSize))),
                    std::min(map->height() - 1, static_cast<int>(std::floor(local.max.y / map->cellSize)))};
  const Mat4 toScreen = context.worldToScreen * localToWorld;
  const float flash = activeMaterial().GetFloat(Material::kFlashAmount);
  // A flash is brief and changes every frame: not worth keeping.
  if (context.chunks && flash <= 0 && DrawChunks(context, *map, *atlas, cells, toScreen)) return;
  DrawCells(context, *map, *atlas, cells, toScreen, map->color, flash);
}

void TilemapRenderer::DrawCells(DrawContext& context, const Tilemap& map, const Atlas& atlas, const Cells& cells,
                                const Mat4& toScreen, Color tint, float flash) const {
  const float cs = map.cellSize;
  for (int y = cells.y0; y <= cells.y1; ++y) {
    for (int x = cells.x0; x <= cells.x1; ++x) {
      const int tile = map.TileAt(x, y);
      if (tile < 0) continue;
      const Sprite* sprite = SpriteOf(atlas, tile);
      if (!sprite) continue;
      // The destination is one cell in map units and the source is the whole sprite, so a sprite
      // of any pixel size is stretched to fill its cell.
      const SpritePiece piece{{{static_cast<float>(x) * cs, static_cast<float>(y) * cs},
                               {static_cast<float>(x + 1) * cs, static_cast<float>(y + 1) * cs}},
                              {{0, 0}, {static_cast<float>(sprite->rect.w), static_cast<float>(sprite->rect.h)}}};
      // A cell's corners are its neighbours' too; on whole pixels no gap opens between them.
      context.batch.DrawSprite(*sprite, {&piece, 1}, toScreen, tint, flash, true);
    }
  }
}

bool TilemapRenderer::DrawChunks(DrawContext& context, const Tilemap& map, const Atlas& atlas, const Cells& cells,
                                 const Mat4& toScreen) const {
  // The edges below use only the scale terms and the offset of the matrix, which cannot describe a
  // rotated map.
  if (!Upright(toScreen)) return false;
  // Nothing in view counts as drawn. Going on would be wrong, as division rounds towards zero: x1
  // = -1 would select block 0.
  if (cells.x0 > cells.x1 || cells.y0 > cells.y1) return true;
  // Cells a chunk side: a few hundred pixels at the zooms the game uses.
  constexpr int kSide = 8;
  const Vec2 cellPixels(toScreen[0][0] * map.cellSize, toScreen[1][1] * map.cellSize);
  // The offset is rounded apart from the scaled edges, so scrolling moves every edge by the same
  // whole number of pixels and a block keeps its size. At 20.8 pixels a cell, edge 8 lies 166
  // pixels from the origin wherever the camera is.
  const Vec2 origin = glm::round(Vec2(toScreen[3]));
  // Where the edge before cell `i` lands, the same way DrawSprite puts corners on whole pixels.
  auto edgeX = [&](int i) { return origin.x + std::round(toScreen[0][0] * (static_cast<float>(i) * map.cellSize)); };
  auto edgeY = [&](int i) { return origin.y + std::round(toScreen[1][1] * (static_cast<float>(i) * map.cellSize)); };
  Display& display = context.batch.display();
  SDL_Texture* const atlasTexture = display.Texture(atlas.texture(), TextureVariant::Normal);
  std::vector<std::int64_t> content;
  // Blocks are aligned to the map rather than the view: columns 10 to 20 touch blocks 1 and 2,
  // which span 8 to 23.
  for (int cy = cells.y0 / kSide; cy <= cells.y1 / kSide; ++cy) {
    for (int cx = cells.x0 / kSide; cx <= cells.x1 / kSide; ++cx) {
      const Cells block{cx * kSide, cy * kSide, std::min(map.width(), (cx + 1) * kSide) - 1,
                        std::min(map.height(), (cy + 1) * kSide) - 1};
      // What the chunk shows: the atlas, then every cell's tile, so that a tile set or cleared
      // since the last frame draws the chunk anew.
      content.assign(1, atlas.texture() ? static_cast<std::int64_t>(atlas.texture()->id()) : 0);
      bool empty = true;
      // Cells outside the view are included, since the same copy serves once the camera scrolls to
      // them.
      for (int y = block.y0; y <= block.y1; ++y) {
        for (int x = block.x0; x <= block.x1; ++x) {
          int tile = map.TileAt(x, y);
          // A tile without a sprite is recorded as empty, which lets the hard-edge check below
          // dereference the sprite of every tile that is not negative.
          if (tile >= 0 && !SpriteOf(atlas, tile)) tile = -1;
          empty = empty && tile < 0;
          content.push_back(tile);
        }
      }
      if (empty) continue;
      // Rows count upwards and screen pixels downwards, so the top comes from the edge after the
      // last row.
      const auto left = static_cast<int>(edgeX(block.x0)), top = static_cast<int>(edgeY(block.y1 + 1));
      const SDL_Rect at{left, top, static_cast<int>(edgeX(block.x1 + 1)) - left,
                        static_cast<int>(edgeY(block.y0)) - top};
      // The screen position is left out, so scrolling finds the same copy, while another zoom
      // changes the cell's pixel size and with it the key.
      const ChunkCache::Key key{GetInstanceID(),
                                {static_cast<float>(cx), static_cast<float>(cy), cellPixels.x, cellPixels.y, 0, 0}};
      const bool kept = DrawKept(context, key, content, at, map.color, atlasTexture, [&] {
        Mat4 toChunk = toScreen;
        // Moves the block's top-left corner to 0, 0. With the origin at 100 and the left edge at
        // 266, the offset is -166, which cancels the 166 pixels of that edge.
        toChunk[3] = Vec4(origin.x - static_cast<float>(left), origin.y - static_cast<float>(top), toScreen[3].z,
                          toScreen[3].w);
        // Drawn in white because the map's colour is handed to DrawKept separately; tinting here
        // as well would apply it twice.
        DrawCells(context, map, atlas, block, toChunk, Color{1, 1, 1, 1}, 0);
      }, [&] {
        // Untinted pixel art blends onto the frame exactly as its kept copy would.
        if (map.color != Color{1, 1, 1, 1}) return false;
        // The first entry is the atlas id, not a tile.
        return std::all_of(content.begin() + 1, content.end(), [&](std::int64_t tile) {
          return tile < 0 || SpriteOf(atlas, static_cast<int>(tile))->HardEdged();
        });
      });
      if (!kept) DrawCells(context, map, atlas, block, toScreen, map.color, 0);
    }
  }
  return true;
}

}  // namespace engine
