#pragma once
#include <memory>
#include <set>
#include <string>

#include "engine/render/Renderer.h"

namespace engine {

class Atlas;
struct Sprite;
class Tilemap;

/// Draws the Tilemap on its entity with the sprites its tileset atlas lists under "tiles",
/// tinted by the tilemap's colour. Only the cells a camera sees are drawn; in software, blocks of
/// cells are drawn once at the camera's zoom and copied whole from then on, until a cell of the
/// block, the tileset or the zoom changes.
class TilemapRenderer : public Renderer {
  RIFFRUN_COMPONENT(TilemapRenderer)
 public:
  void Require(Requirements& r) const override;
  std::optional<Rect> WorldBounds() const override;
  void Draw(DrawContext& context) const override;

 private:
  struct Cells {
    int x0, y0, x1, y1;  // inclusive
  };
  const Atlas* TilesetOf(const Tilemap& map) const;
  /// The sprite of `tile`, or nullptr, reported once.
  const Sprite* SpriteOf(const Atlas& atlas, int tile) const;
  void DrawCells(DrawContext& context, const Tilemap& map, const Atlas& atlas, const Cells& cells,
                 const Mat4& toScreen, Color tint, float flash) const;
  /// The cells in blocks kept by the context's chunks; false (nothing drawn) when the map is not
  /// upright on screen.
  bool DrawChunks(DrawContext& context, const Tilemap& map, const Atlas& atlas, const Cells& cells,
                  const Mat4& toScreen) const;

  // The atlas follows the tilemap's tileset field, which the game may change at any time.
  mutable std::shared_ptr<Atlas> atlas_;
  mutable std::string loadedTileset_;
  mutable std::set<std::string> failedTilesets_;
  mutable std::set<int> missingTiles_;
};

}  // namespace engine
