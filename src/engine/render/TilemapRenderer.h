#pragma once
#include <memory>
#include <set>
#include <string>

#include "engine/render/Renderer.h"

namespace engine {

class Atlas;
class Tilemap;

/// Draws the Tilemap on its entity with the sprites its tileset atlas lists under "tiles",
/// tinted by the tilemap's colour. Only the cells a camera sees are drawn.
class TilemapRenderer : public Renderer {
  RIFFRUN_COMPONENT(TilemapRenderer)
 public:
  std::optional<Rect> WorldBounds() const override;
  void Draw(DrawContext& context) const override;

 private:
  const Atlas* TilesetOf(const Tilemap& map) const;

  // The atlas follows the tilemap's tileset field, which the game may change at any time.
  mutable std::shared_ptr<Atlas> atlas_;
  mutable std::string loadedTileset_;
  mutable std::set<std::string> failedTilesets_;
  mutable std::set<int> missingTiles_;
};

}  // namespace engine
