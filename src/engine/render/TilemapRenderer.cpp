#include "engine/render/TilemapRenderer.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Tilemap.h"

namespace engine {

RIFFRUN_REGISTER_COMPONENT(TilemapRenderer);

namespace {
Rect MapArea(const Tilemap& map) {
  return {{0, 0}, {static_cast<float>(map.width()) * map.cellSize, static_cast<float>(map.height()) * map.cellSize}};
}
}  // namespace

const Atlas* TilemapRenderer::TilesetOf(const Tilemap& map) const {
  if (map.tileset != loadedTileset_) {
    loadedTileset_ = map.tileset;
    missingTiles_.clear();
    std::string error;
    atlas_ = Atlas::Load(map.tileset, error);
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

void TilemapRenderer::Draw(DrawContext& context) const {
  const Tilemap* map = GetComponent<Tilemap>();
  if (!map || map->cellSize <= 0) return;
  const Atlas* atlas = TilesetOf(*map);
  if (!atlas) return;
  const Mat4 localToWorld = WorldMatrixOf(transform());
  // The cells under the camera: its view taken back into the map's own space.
  const Rect local = TransformBounds(context.view, glm::inverse(localToWorld));
  const int x0 = std::max(0, static_cast<int>(std::floor(local.min.x / map->cellSize)));
  const int y0 = std::max(0, static_cast<int>(std::floor(local.min.y / map->cellSize)));
  const int x1 = std::min(map->width() - 1, static_cast<int>(std::floor(local.max.x / map->cellSize)));
  const int y1 = std::min(map->height() - 1, static_cast<int>(std::floor(local.max.y / map->cellSize)));
  const Mat4 toScreen = context.worldToScreen * localToWorld;
  const float flash = activeMaterial().GetFloat(Material::kFlashAmount);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const int tile = map->TileAt(x, y);
      if (tile < 0) continue;
      const std::shared_ptr<Sprite> sprite = atlas->Tile(tile);
      if (!sprite) {
        if (missingTiles_.insert(tile).second) {
          Log::Error("TilemapRenderer on '" + entity().Path() + "': tile " + std::to_string(tile) +
                     " has no sprite in the \"tiles\" list of " + atlas->path());
        }
        continue;
      }
      const float cs = map->cellSize;
      const SpritePiece piece{{{static_cast<float>(x) * cs, static_cast<float>(y) * cs},
                               {static_cast<float>(x + 1) * cs, static_cast<float>(y + 1) * cs}},
                              {{0, 0}, {static_cast<float>(sprite->rect.w), static_cast<float>(sprite->rect.h)}}};
      // A cell's corners are its neighbours' too; on whole pixels no gap opens between them.
      context.batch.DrawSprite(*sprite, {&piece, 1}, toScreen, map->color, flash, true);
    }
  }
}

}  // namespace engine
