#pragma once
// Level layouts drawn in Tiled ("maps/NAME.tmj"), read as entity descriptions of the scene-file
// form so that one builder, with one set of checks, makes both. Tile layers become tilemaps; an
// object becomes an instance of the template its type names, its custom properties the template's
// overrides. Tiled counts pixels down from the map's top-left corner; the game counts tiles up
// from its bottom-left corner.
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class TiledMap {
 public:
  static constexpr int kTileSize = 32;  // pixels a side; one tile is one world unit

  /// One entity to build, in map order.
  struct Entry {
    /// Where it came from, for messages: "FILE: layer 'L', object 'N' (id 7)".
    std::string context;
    /// The entity in the scene-file form.
    nlohmann::json entity;
    /// The index of the entry it is built under (a group layer), or -1 for a root.
    int parent = -1;
  };

  /// Reads the map at `relative` (inside the assets folder) and its tilesets. Nothing when the
  /// file cannot be read or is not a map, with `error` saying why; otherwise every problem of a
  /// part is in errors() and the part is left out.
  static std::optional<TiledMap> Load(const std::string& relative, std::string& error);
  /// The same, read once per file and shared for the run, as every asset is.
  static std::shared_ptr<const TiledMap> Shared(const std::string& relative, std::string& error);

  /// Tiled pixels (y down from the top of a map `mapHeight` tiles tall) to world units.
  /// Doubles in, so that a value written from world units comes back as the same float.
  static Vec2 ToWorld(double x, double y, int mapHeight);

  const std::string& file() const { return file_; }
  const std::vector<Entry>& entries() const { return entries_; }
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  friend class MapReader;
  std::string file_;
  std::vector<Entry> entries_;
  std::vector<std::string> errors_;
};

}  // namespace engine
