/*
 * Turns a Tiled JSON map into a flat list of entity descriptions in the scene format, each with
 * the index of its parent entry. Load reads the file and hands it to a MapReader, which reads the
 * tilesets, indexes the object names and then walks the layers, since tile ids need the first and
 * object references the second. A file that is no usable map is refused through `error`; smaller
 * problems gather in the map's own error list and the rest still loads. Tiled's pixels, with y
 * pointing down, become world units with y pointing up along the way. Shared keeps loaded maps for
 * later callers.
 */
#include "engine/core/TiledMap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <variant>

#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/JsonFields.h"
#include "engine/core/SceneFile.h"

namespace engine {

using nlohmann::json;

namespace {

constexpr std::uint32_t kFlipBits = 0xF0000000u;  // Tiled keeps flips and rotations in a gid's top bits
// Place fills a list up to the index it is given, so this bounds how far one mistyped property can
// grow it: 4095 is the largest index accepted.
constexpr std::size_t kMaxListIndex = 4096;

struct Point {
  double x = 0, y = 0;
};

// All but firstGid comes from the tileset itself; firstGid belongs to the map that uses it and is
// set by ReadTilesets.
struct Tileset {
  std::string name;
  std::int64_t firstGid = 1;
  std::int64_t tileCount = 0;
  std::string atlas;         // the game's atlas the tiles come from, "sprites/tiles.json"
  std::vector<int> toAtlas;  // Tiled's tile id -> index in the atlas' "tiles" list, -1 for none
};

// What reading one tileset file gave, kept for later maps: no tileset when it failed, and the
// problems found, which are repeated for each map that names the file.
struct SharedTileset {
  std::optional<Tileset> tileset;
  std::vector<std::string> errors;
};

std::string Quote(const std::string& s) { return "'" + s + "'"; }

/// `relative` (written in the file `from`, both inside the assets folder) as a path from the
/// assets folder; empty when it leads outside.
std::string Resolve(const std::string& from, const std::string& relative) {
  // From "maps/a.tmj", "../tilesets/t.json" gives "tilesets/t.json", while "../../t.json"
  // normalizes to "../t.json" and is refused. An absolute `relative` replaces the folder in the
  // join and is caught by the last test.
  const std::filesystem::path p = (std::filesystem::path(from).parent_path() / relative).lexically_normal();
  const std::string s = p.generic_string();
  return s.empty() || s.starts_with("..") || p.is_absolute() ? "" : s;
}

std::optional<json> ReadJsonFile(const std::string& relative, std::string& error) {
  const auto text = Assets::ReadText(relative, error);
  if (!text) return std::nullopt;
  return ParseJson(*text, Assets::Path(relative), error);
}

// A key that is absent or holds no usable integer gives the fallback, and so does a `j` that is
// not an object, since find then returns end(). Callers can therefore pass unchecked elements.
int IntOr(const json& j, const char* key, int fallback) {
  auto it = j.find(key);
  return it != j.end() ? IntOf(*it).value_or(fallback) : fallback;
}

// A hand-edited map may hold anything where Tiled writes a flag: only true and false count.
bool FlagOr(const json& j, const char* key, bool fallback) {
  auto it = j.find(key);
  return it != j.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

double NumberOr(const json& j, const char* key, double fallback) {
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<double>() : fallback;
}

std::string StringOr(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : "";
}

// A value beyond a float stays a double, for the field reader to refuse with the field's name.
json Number(double v) { return std::fabs(v) <= std::numeric_limits<float>::max() ? json(static_cast<float>(v)) : json(v); }

/// Tiled pixels to world units, kept in doubles until the end. A map 0 tiles tall turns a
/// distance between two points instead.
Point InWorld(double x, double y, int mapHeight) {
  // Flips y as it scales: in a map 10 tiles tall, pixel (64, 96) becomes (2, 7).
  return {x / TiledMap::kTileSize, mapHeight - y / TiledMap::kTileSize};
}

json Position(Point p) { return {Number(p.x), Number(p.y)}; }

// Turns counterclockwise where y points up, which is clockwise in Tiled's pixels, where y points
// down. ReadObject uses it in both spaces and flips the sign of the angle for world units.
Point Rotated(Point p, double degrees) {
  const double r = degrees * std::numbers::pi / 180.0;
  return {p.x * std::cos(r) - p.y * std::sin(r), p.x * std::sin(r) + p.y * std::cos(r)};
}

/// The split of a property name: "Body:SpriteRenderer.size.x" is the override key
/// "Body:SpriteRenderer" and the steps "size", "x"; "Spikes.list[2]" gives "list", 2.
struct FieldPath {
  std::string key;
  std::vector<std::variant<std::string, std::size_t>> steps;
};

// Returns nothing in two cases that the caller tells apart by `problem`: left empty, the name has
// no dot and is no field path at all; filled in, it is a path written wrongly.
std::optional<FieldPath> ParseFieldPath(const std::string& name, std::string& problem) {
  const std::size_t colon = name.rfind(':');
  // The search starts at the last colon so that dots in a child's name stay in the key:
  // "A.b:Body.size" splits into "A.b:Body" and "size".
  const std::size_t dot = name.find('.', colon == std::string::npos ? 0 : colon);
  if (dot == std::string::npos || dot == 0) return std::nullopt;
  FieldPath path{name.substr(0, dot), {}};
  std::size_t i = dot;
  while (i < name.size()) {
    if (name[i] == '.') {
      const std::size_t end = name.find_first_of(".[", i + 1);
      const std::string step = name.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
      if (step.empty()) break;
      path.steps.emplace_back(step);
      i = end == std::string::npos ? name.size() : end;
    } else if (name[i] == '[') {
      const std::size_t close = name.find(']', i);
      const std::string digits = close == std::string::npos ? "" : name.substr(i + 1, close - i - 1);
      // The limit of five digits keeps stoul from overflowing before the real bound is checked
      // below.
      if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 5) {
        problem = "expected a list index such as [0]";
        return std::nullopt;
      }
      const std::size_t index = std::stoul(digits);
      if (index >= kMaxListIndex) {
        problem = "list index " + digits + " is past the last one allowed (" + std::to_string(kMaxListIndex - 1) + ")";
        return std::nullopt;
      }
      path.steps.emplace_back(index);
      i = close + 1;
    } else {
      break;
    }
  }
  // The breaks above leave `i` short of the end, so "Foo." and "Foo.list[0]x" both end up here.
  if (i != name.size() || path.steps.empty()) {
    problem = "expected Component.field, Child:Component.field, field.x or list[0]";
    return std::nullopt;
  }
  return path;
}

/// Places `value` at `path` in `overrides`; list elements not (yet) given are discarded values.
bool Place(json& overrides, const FieldPath& path, json value, std::string& problem) {
  // Walks down from the key, creating objects and lists as the steps ask for them. A null or
  // discarded node counts as not yet given and may take any shape; one that already has another
  // shape makes the property fail. "A.size" set to 3 followed by "A.size.x" is such a clash.
  json* at = &overrides[path.key];
  for (const auto& step : path.steps) {
    if (const auto* name = std::get_if<std::string>(&step)) {
      if (at->is_null() || at->is_discarded()) *at = json::object();
      if (!at->is_object()) return problem = "given both as a value and as one with members", false;
      at = &(*at)[*name];
    } else {
      // Setting "A.list[1]" first leaves a discarded element at 0, which a later "A.list[0]"
      // fills. What is still discarded at the end is found by FindGaps.
      const std::size_t index = std::get<std::size_t>(step);
      if (at->is_null() || at->is_discarded()) *at = json::array();
      if (!at->is_array()) return problem = "given both as a list and as something else", false;
      while (at->size() <= index) at->push_back(json(json::value_t::discarded));
      at = &(*at)[index];
    }
  }
  // A slot that already holds a value is kept, and the second property for it is reported.
  if (!at->is_null() && !at->is_discarded()) return problem = "given twice", false;
  *at = std::move(value);
  return true;
}

/// Names the first list element left out ("list[1]"), clearing every such gap.
void FindGaps(json& j, const std::string& where, std::vector<std::string>& gaps) {
  if (j.is_object()) {
    for (auto& [key, value] : j.items()) FindGaps(value, where.empty() ? key : where + "." + key, gaps);
  } else if (j.is_array()) {
    for (std::size_t i = 0; i < j.size(); ++i) {
      const std::string element = where + "[" + std::to_string(i) + "]";
      if (j[i].is_discarded()) {
        gaps.push_back(element);
        // The gap becomes null rather than being removed, so the elements after it keep their
        // indices.
        j[i] = nullptr;
      } else {
        FindGaps(j[i], element, gaps);
      }
    }
  }
}

}  // namespace

Vec2 TiledMap::ToWorld(double x, double y, int mapHeight) {
  const Point p = InWorld(x, y, mapHeight);
  return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

/// Reads one map file into a TiledMap.
class MapReader {
 public:
  // Keeps a reference to `map`, which must outlive the reader. `relative` is the map's path inside
  // the assets folder, from which the paths written in the map are resolved.
  MapReader(TiledMap& map, std::string relative) : map_(map), relative_(std::move(relative)) {}

  bool Read(const json& root, std::string& error);

 private:
  // Filled by Index before any object is read; Value uses it to turn an object id into an entity
  // path and to refuse a path that several entities share.
  struct Objects {
    std::map<std::int64_t, std::string> paths;  // object id -> entity path
    std::map<std::string, int> uses;             // entity path -> entities with it
  };

  // Records a problem without stopping the reading. Only Read's `error` makes the whole map fail.
  void Error(const std::string& context, const std::string& message) {
    map_.errors_.push_back(context + ": " + message);
  }
  void ReadTilesets(const json& list);
  std::optional<Tileset> ReadTileset(const json& j, const std::string& from, const std::string& context);
  void Index(const json& layers, const std::string& prefix);
  void ReadLayers(const json& layers, int parent, Point offset);
  void ReadTileLayer(const json& layer, const std::string& context, int parent, Point offset);
  void ReadObject(const json& object, const std::string& layer, int parent, Point offset);
  std::optional<json> Value(const json& property, const std::string& context);
  /// Reads the custom properties: `entityNames` go onto the entity itself, the rest are
  /// component fields gathered into `overrides`.
  void ReadProperties(const json& holder, const std::string& context, json& entity, json& overrides,
                      std::initializer_list<std::string_view> entityNames);
  // Returns the new entry's index for use as a parent. A group is added before what it holds, so a
  // parent's index is smaller than its children's; -1 means no parent.
  int Add(std::string context, json entity, int parent) {
    map_.entries_.push_back({std::move(context), std::move(entity), parent});
    return static_cast<int>(map_.entries_.size()) - 1;
  }
  // Offsets add up through nested groups: a layer moved by 16 pixels inside a group moved by 32
  // ends up at 48. The group's entity stays at the origin, so its contents must carry the whole
  // sum.
  Point Offset(const json& layer, Point outer) const {
    return {outer.x + NumberOr(layer, "offsetx", 0), outer.y + NumberOr(layer, "offsety", 0)};
  }

  TiledMap& map_;
  std::string relative_;
  int width_ = 0, height_ = 0;
  std::vector<Tileset> tilesets_;
  Objects objects_;
};

// The checks up to the layers list return false and give up the map. Past them the answer is true,
// whatever problems the layers hold.
bool MapReader::Read(const json& root, std::string& error) {
  const std::string& file = map_.file_;
  if (!root.is_object() || StringOr(root, "type") != "map") {
    error = file + ": not a Tiled map (expected \"type\": \"map\")";
    return false;
  }
  if (StringOr(root, "orientation") != "orthogonal") {
    error = file + ": field 'orientation': expected \"orthogonal\"";
    return false;
  }
  if (IntOr(root, "tilewidth", 0) != TiledMap::kTileSize || IntOr(root, "tileheight", 0) != TiledMap::kTileSize) {
    error = file + ": fields 'tilewidth', 'tileheight': tiles are 32 by 32 pixels";
    return false;
  }
  if (FlagOr(root, "infinite", false)) {
    error = file + ": field 'infinite': a map has a fixed size (untick Infinite in the map's properties)";
    return false;
  }
  width_ = IntOr(root, "width", 0);
  // The height is needed before any layer is read, because it is what flips y in InWorld.
  height_ = IntOr(root, "height", 0);
  if (width_ <= 0 || height_ <= 0) {
    error = file + ": fields 'width', 'height': expected a size of at least one tile";
    return false;
  }
  if (!root.contains("layers") || !root["layers"].is_array()) {
    error = file + ": field 'layers': expected a list of layers";
    return false;
  }
  // Tilesets come first because ReadTileLayer looks tile ids up in them.
  if (root.contains("tilesets")) ReadTilesets(root["tilesets"]);
  // The whole map is indexed before the first property is read, so that an object may refer to one
  // in a later layer.
  Index(root["layers"], "");
  ReadLayers(root["layers"], -1, {});
  return true;
}

void MapReader::ReadTilesets(const json& list) {
  const std::string context = map_.file_ + ", field 'tilesets'";
  if (!list.is_array()) return Error(context, "expected a list");
  for (const json& ref : list) {
    if (!ref.is_object() || !ref.contains("firstgid") || !ref["firstgid"].is_number_integer()) {
      Error(context, "each tileset needs a \"firstgid\", got " + Excerpt(ref));
      continue;
    }
    std::optional<Tileset> tileset;
    // A tileset with a "source" is a file of its own; without one its data stands in the map, and
    // its image is then resolved from the map's folder.
    if (auto source = StringOr(ref, "source"); !source.empty()) {
      const std::string path = Resolve(relative_, source);
      if (path.empty()) {
        Error(context, "tileset " + Quote(source) + " is outside the assets folder");
        continue;
      }
      // Every map shares the game's few tilesets: each is read once, its problems told to every map.
      static std::map<std::string, SharedTileset> shared;
      // The entry is made before the file is read, so a tileset that fails is remembered as well
      // and is not read again. Nothing empties this cache, so a changed tileset file is not picked
      // up while the program runs.
      auto [it, fresh] = shared.try_emplace(Assets::Path(path));
      if (fresh) {
        // Remembers where this tileset's messages begin, so that just those, and not the map's
        // earlier ones, are copied into the shared entry.
        const std::size_t before = map_.errors_.size();
        std::string error;
        if (const auto j = ReadJsonFile(path, error)) it->second.tileset = ReadTileset(*j, path, Assets::Path(path));
        else Error(context, error);
        it->second.errors.assign(map_.errors_.begin() + static_cast<std::ptrdiff_t>(before), map_.errors_.end());
      } else {
        map_.errors_.insert(map_.errors_.end(), it->second.errors.begin(), it->second.errors.end());
      }
      // A copy, since two maps may give the same tileset different first ids.
      tileset = it->second.tileset;
    } else {
      tileset = ReadTileset(ref, relative_, context);
    }
    if (!tileset) continue;
    tileset->firstGid = ref["firstgid"].get<std::int64_t>();
    tilesets_.push_back(std::move(*tileset));
  }
  // ReadTileLayer searches this list by first id with upper_bound, which needs it in ascending
  // order.
  std::sort(tilesets_.begin(), tilesets_.end(),
            [](const Tileset& a, const Tileset& b) { return a.firstGid < b.firstGid; });
}

// Reads a tileset and the atlas it is drawn from. It fails without an image, a tile count or an
// atlas with a "tiles" list; a wrong single tile is reported and the tileset is still returned.
std::optional<Tileset> MapReader::ReadTileset(const json& j, const std::string& from, const std::string& context) {
  Tileset t;
  t.name = StringOr(j, "name");
  // The fallback of -1 tells a missing count, which is refused below, from a tileset of 0 tiles.
  t.tileCount = IntOr(j, "tilecount", -1);
  const std::string image = StringOr(j, "image");
  if (t.tileCount < 0 || image.empty()) {
    Error(context, "a tileset needs an \"image\" and a \"tilecount\"");
    return std::nullopt;
  }
  // The game draws a tileset's tiles from the atlas beside its image: tiles.png, tiles.json.
  const std::string png = Resolve(from, image);
  t.atlas = std::filesystem::path(png).replace_extension(".json").generic_string();
  std::string error;
  const auto atlas = png.empty() ? std::nullopt : ReadJsonFile(t.atlas, error);
  if (!atlas || !atlas->contains("tiles") || !(*atlas)["tiles"].is_array()) {
    Error(context, "field 'image': " +
                       (png.empty() ? Quote(image) + " is outside the assets folder"
                        : atlas      ? t.atlas + " has no \"tiles\" list"
                                     : error));
    return std::nullopt;
  }
  // The position of each sprite name in the atlas list; a name listed twice keeps its last
  // position.
  std::map<std::string, int> atlasIndex;
  for (std::size_t i = 0; i < (*atlas)["tiles"].size(); ++i) {
    if ((*atlas)["tiles"][i].is_string()) atlasIndex[(*atlas)["tiles"][i].get<std::string>()] = static_cast<int>(i);
  }
  // Tiles that name no known sprite stay at -1. That is reported by ReadTileLayer when a layer
  // draws one, so unused cells without a sprite do no harm.
  t.toAtlas.assign(static_cast<std::size_t>(t.tileCount), -1);
  // Tiled shows the grid cell, the game draws the sprite: they must be the same picture.
  const int margin = IntOr(j, "margin", 0), spacing = IntOr(j, "spacing", 0), columns = std::max(1, IntOr(j, "columns", 1));
  // The distance from one cell to the next, so the spacing is part of it.
  const int cellW = IntOr(j, "tilewidth", TiledMap::kTileSize) + spacing, cellH = IntOr(j, "tileheight", TiledMap::kTileSize) + spacing;
  const json& sprites = atlas->contains("sprites") ? (*atlas)["sprites"] : json::object();
  for (const json& tile : j.value("tiles", json::array())) {
    const int id = IntOr(tile, "id", -1);
    // toAtlas has tileCount elements, so an id outside that range has no place in it and is passed
    // over without a message.
    if (id < 0 || id >= t.tileCount) continue;
    for (const json& p : tile.value("properties", json::array())) {
      if (StringOr(p, "name") != "sprite") continue;
      const std::string sprite = StringOr(p, "value");
      if (auto it = atlasIndex.find(sprite); it != atlasIndex.end()) {
        t.toAtlas[static_cast<std::size_t>(id)] = it->second;
        // With 32-pixel tiles, margin 1, spacing 2 and 4 columns, tile 6 is in column 2 of row 1,
        // at x = 1 + 2 * 34 = 69 and y = 1 + 1 * 34 = 35.
        const int x = margin + id % columns * cellW, y = margin + id / columns * cellH;
        const json rect = sprites.is_object() ? sprites.value(sprite, json::object()) : json::object();
        // The expected place is also the fallback, so a sprite without a rectangle in the atlas
        // passes this test.
        if (IntOr(rect, "x", x) != x || IntOr(rect, "y", y) != y) {
          Error(context, "tile " + std::to_string(id) + ": Tiled shows the cell at (" + std::to_string(x) + ", " +
                             std::to_string(y) + ") but the sprite " + Quote(sprite) + " is drawn from (" +
                             std::to_string(IntOr(rect, "x", 0)) + ", " + std::to_string(IntOr(rect, "y", 0)) +
                             "); regenerate the tileset with the atlas");
        }
      } else {
        Error(context, "tile " + std::to_string(id) + ": sprite " + Quote(sprite) + " is not in the \"tiles\" list of " +
                           t.atlas);
      }
    }
  }
  return t;
}

// Counts how many entities will have each path, and notes the path of each object id. Groups add a
// level, so object "Door" in group "Left" is "Left/Door"; object layers add none, because no
// entity is made for them. The paths must match the entities that ReadLayers adds.
void MapReader::Index(const json& layers, const std::string& prefix) {
  if (!layers.is_array()) return;
  for (const json& layer : layers) {
    const std::string name = StringOr(layer, "name");
    const std::string type = StringOr(layer, "type");
    if (type == "group") {
      ++objects_.uses[prefix + name];
      Index(layer.value("layers", json::array()), prefix + name + "/");
    } else if (type == "tilelayer") {
      ++objects_.uses[prefix + name];
    } else if (type == "objectgroup") {
      for (const json& o : layer.value("objects", json::array())) {
        const std::string path = prefix + StringOr(o, "name");
        // An unnamed object gets an empty path or one ending in "/", by which Value recognizes it.
        if (o.contains("id") && o["id"].is_number_integer()) objects_.paths[o["id"].get<std::int64_t>()] = path;
        ++objects_.uses[path];
      }
    }
  }
}

// `parent` is the entry of the enclosing group, or -1 at the top, and `offset` is the sum of the
// outer groups' pixel offsets.
void MapReader::ReadLayers(const json& layers, int parent, Point offset) {
  for (const json& layer : layers) {
    const std::string name = StringOr(layer, "name");
    const std::string type = StringOr(layer, "type");
    const std::string context = map_.file_ + ": layer " + Quote(name);
    const Point at = Offset(layer, offset);
    if (type == "tilelayer") {
      ReadTileLayer(layer, context, parent, at);
    } else if (type == "objectgroup") {
      for (const json& object : layer.value("objects", json::array())) ReadObject(object, name, parent, at);
    } else if (type == "group") {
      // A group is an entity at the origin holding its layers' entities, which keep map positions.
      const int group = Add(context, json{{"name", name}}, parent);
      // The inner layers get the group's entry as their parent and the offset summed so far.
      ReadLayers(layer.value("layers", json::array()), group, at);
    } else {
      Error(context, "a " + (type.empty() ? std::string("nameless") : type) +
                         " layer is not read: levels are tile layers, object layers and groups of them");
    }
  }
}

// Builds one entity with a Tilemap, a renderer and, on request, a collider. A layer in the wrong
// format is left out altogether, while a bad cell is reported and left empty.
void MapReader::ReadTileLayer(const json& layer, const std::string& context, int parent, Point offset) {
  const int w = IntOr(layer, "width", 0), h = IntOr(layer, "height", 0);
  // A layer that names no encoding passes, as CSV is what Tiled's JSON uses by default.
  if (layer.contains("encoding") && StringOr(layer, "encoding") != "csv") {
    return Error(context, "field 'encoding': save tile layers as CSV (Map Properties, Tile Layer Format)");
  }
  if (!StringOr(layer, "compression").empty()) {
    return Error(context, "field 'compression': save tile layers as CSV, not compressed");
  }
  const json& data = layer.contains("data") ? layer["data"] : json();
  // The factors are widened before they are multiplied, so large sizes do not overflow an int in
  // this comparison.
  if (w <= 0 || h <= 0 || !data.is_array() || data.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {
    return Error(context, "field 'data': expected width x height tile ids");
  }
  // Atlas indices row by row from the top, as Tiled stores them; -1 is an empty cell.
  std::vector<std::vector<int>> rows(static_cast<std::size_t>(h), std::vector<int>(static_cast<std::size_t>(w), -1));
  const Tileset* used = nullptr;
  // Each message appears once per layer, with the first cell it happened at, so one wrong tile
  // painted a hundred times gives a single line.
  std::set<std::string> reported;
  auto fail = [&](int x, int y, const std::string& message) {
    if (reported.insert(message).second) {
      Error(context + ", tile at (" + std::to_string(x) + ", " + std::to_string(y) + ")", message);
    }
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const json& cell = data[static_cast<std::size_t>(y * w + x)];
      if (!cell.is_number_unsigned() && !cell.is_number_integer()) {
        fail(x, y, "expected a tile id, got " + Excerpt(cell));
        continue;
      }
      const std::int64_t raw = cell.get<std::int64_t>();
      // Tiled writes 0 for a cell with no tile.
      if (raw == 0) continue;
      // Has to come before the flip test, which looks at the low 32 bits only.
      if (raw < 0 || raw > 0xFFFFFFFF) {
        fail(x, y, "tile id " + std::to_string(raw) + " is not a tile id");
        continue;
      }
      if (static_cast<std::uint32_t>(raw) & kFlipBits) {
        fail(x, y, "flipped or rotated tiles are not drawn; draw the tile unturned");
        continue;
      }
      // Finds the first tileset that starts after this id; the one before it is the candidate.
      // With first ids 1 and 101, id 100 is local tile 99 of the first tileset and id 101 is local
      // tile 0 of the second.
      auto it = std::upper_bound(tilesets_.begin(), tilesets_.end(), raw,
                                 [](std::int64_t gid, const Tileset& t) { return gid < t.firstGid; });
      if (it == tilesets_.begin()) {
        fail(x, y, "tile id " + std::to_string(raw) + " belongs to no tileset");
        continue;
      }
      const Tileset& t = *std::prev(it);
      const std::int64_t local = raw - t.firstGid;
      // The ids between two tilesets need not all be used, so the count is checked as well as the
      // start.
      if (local >= t.tileCount) {
        fail(x, y, "tile id " + std::to_string(raw) + " is past the tileset " + Quote(t.name) + " (" +
                       std::to_string(t.tileCount) + " tiles from id " + std::to_string(t.firstGid) + ")");
        continue;
      }
      const int index = t.toAtlas[static_cast<std::size_t>(local)];
      if (index < 0) {
        fail(x, y, "tile " + std::to_string(local) + " of tileset " + Quote(t.name) + " has no \"sprite\" property");
        continue;
      }
      // The Tilemap component is given a single atlas, so the first tileset met wins and cells
      // from another stay empty.
      if (used && used != &t) {
        fail(x, y, "a layer draws from one tileset; this one mixes " + Quote(used->name) + " and " + Quote(t.name));
        continue;
      }
      used = &t;
      rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = index;
    }
  }
  // A layer in which no tile was accepted still gets an atlas, that of the tileset with the lowest
  // first id. A map without tilesets leaves the field out.
  if (!used && !tilesets_.empty()) used = &tilesets_.front();
  json tilemap{{"type", "Tilemap"}, {"rows", std::move(rows)}};
  if (used) tilemap["tileset"] = used->atlas;
  json renderer{{"type", "TilemapRenderer"}};
  json entity{{"name", StringOr(layer, "name")}};
  json overrides = json::object();
  ReadProperties(layer, context, entity, overrides, {"tag", "layer", "collides", "sortingLayer", "sortingOrder"});
  // The sorting properties are written on the layer by their bare names and land on the entity
  // with the others; they belong to the renderer and are moved there.
  for (const char* key : {"sortingLayer", "sortingOrder"}) {
    if (entity.contains(key)) {
      renderer[key] = entity[key];
      entity.erase(key);
    }
  }
  json components = json::array({std::move(tilemap), std::move(renderer)});
  if (const auto collides = entity.find("collides"); collides != entity.end() && !collides->is_boolean()) {
    Error(context + ", field 'collides'", "expected a bool property, got " + Excerpt(*collides));
  } else if (FlagOr(entity, "collides", false)) {
    components.push_back({{"type", "TilemapCollider2D"}});
  }
  // It has done its work by choosing the collider and is not part of the entity's description.
  entity.erase("collides");
  // The layer's bottom-left corner is the tilemap's origin.
  const Vec2 origin = TiledMap::ToWorld(offset.x, offset.y + h * TiledMap::kTileSize, height_);
  if (origin != Vec2(0, 0)) entity["position"] = {origin.x, origin.y};
  entity["components"] = std::move(components);
  if (!overrides.empty()) entity["overrides"] = std::move(overrides);
  Add(context, std::move(entity), parent);
}

// Converts a custom property to the form the scene format takes. Nothing is returned when the
// value does not fit its type, and the problem has then been reported, so callers just skip the
// property.
std::optional<json> MapReader::Value(const json& property, const std::string& context) {
  const std::string type = property.contains("type") ? StringOr(property, "type") : "string";
  const json& value = property.contains("value") ? property["value"] : json();
  if (type == "bool" || type == "int" || type == "float" || type == "string") {
    // Int and float properties both take any number here; whether it suits the field is not judged
    // at this point.
    const bool ok = type == "bool" ? value.is_boolean() : type == "string" ? value.is_string() : value.is_number();
    if (!ok) Error(context, "a " + type + " property holding " + Excerpt(value));
    return ok ? std::optional<json>(value) : std::nullopt;
  }
  if (type == "color") {
    // Tiled writes #aarrggbb; the game reads #rrggbbaa.
    const std::string s = value.is_string() ? value.get<std::string>() : "";
    // Moves the alpha from the front to the back: "#80ff0000" becomes "#ff000080". A colour of six
    // digits has no alpha and passes unchanged.
    if (s.size() == 9 && s[0] == '#') return "#" + s.substr(3) + s.substr(1, 2);
    if (s.size() == 7 && s[0] == '#') return s;
    Error(context, "expected a colour, got " + Excerpt(value));
    return std::nullopt;
  }
  if (type == "file") {
    // The file is written relative to the map and leaves here relative to the assets folder: in
    // "maps/a.tmj", "../sprites/b.png" becomes "sprites/b.png".
    const std::string path = value.is_string() ? Resolve(relative_, value.get<std::string>()) : "";
    if (path.empty()) Error(context, "expected a file inside the assets folder, got " + Excerpt(value));
    return path.empty() ? std::nullopt : std::optional<json>(path);
  }
  if (type == "object") {
    if (!value.is_number_integer()) {
      Error(context, "expected an object id, got " + Excerpt(value));
      return std::nullopt;
    }
    const std::int64_t id = value.get<std::int64_t>();
    // Id 0 is how Tiled writes an object property that is not set, so it becomes a null reference
    // and no error.
    if (id == 0) return json(nullptr);
    auto it = objects_.paths.find(id);
    if (it == objects_.paths.end()) {
      Error(context, "object " + std::to_string(id) + " is not in the map");
      return std::nullopt;
    }
    const std::string& path = it->second;
    // A reference is by path, so it must lead to exactly one entity. Groups and tile layers with
    // the same path count too, not just objects.
    if (path.empty() || path.back() == '/' || objects_.uses[path] != 1) {
      Error(context, "object " + std::to_string(id) + (path.empty() || path.back() == '/'
                                                           ? " has no name; name it to refer to it"
                                                           : " shares its name '" + path + "'; give it a name of its own"));
      return std::nullopt;
    }
    // An object stands for its whole template instance: a field wanting a component finds the
    // first in the instance's tree.
    return json{{"ref", path}, {"inTree", true}};
  }
  Error(context, "properties of type " + Quote(type) + " are not read (bool, int, float, string, color, file, object are)");
  return std::nullopt;
}

// Sends each custom property to one of three places: names in `entityNames` go onto the entity,
// placement axes into an object under "position", "rotation" or "scale", and the rest into
// `overrides`. A property that fits none is reported and dropped, and the others are still read.
void MapReader::ReadProperties(const json& holder, const std::string& context, json& entity, json& overrides,
                               std::initializer_list<std::string_view> entityNames) {
  const json& properties = holder.contains("properties") ? holder["properties"] : json::array();
  if (!properties.is_array()) return Error(context, "field 'properties': expected a list");
  for (const json& p : properties) {
    const std::string name = StringOr(p, "name");
    const std::string where = context + ", field " + Quote(name);
    std::optional<json> value = Value(p, where);
    if (!value) continue;
    // Compared with the whole name, so "position" is taken here while "position.z" goes on to be
    // split into a path.
    if (std::find(entityNames.begin(), entityNames.end(), name) != entityNames.end()) {
      entity[name] = std::move(*value);
      continue;
    }
    std::string problem;
    const std::optional<FieldPath> path = ParseFieldPath(name, problem);
    if (!path) {
      Error(where, problem.empty() ? "unknown property; component fields are written Component.field" : problem);
      continue;
    }
    // The entity's own placement: "position.z", "rotation.y", "scale.x"...
    if (path->key == "position" || path->key == "rotation" || path->key == "scale") {
      const auto* axis = path->steps.size() == 1 ? std::get_if<std::string>(&path->steps[0]) : nullptr;
      // The axes Tiled itself sets, x and y of the position and z of the rotation, are refused, so
      // that a property cannot contradict where the object is drawn. Tile layers do not list the
      // placement names and so take no axis at all.
      const bool ok = axis && (*axis == "x" || *axis == "y" || *axis == "z") && value->is_number() &&
                      std::find(entityNames.begin(), entityNames.end(), path->key) != entityNames.end() &&
                      name != "position.x" && name != "position.y" && name != "rotation.z";
      if (!ok) {
        Error(where, "the entity's own placement takes a number for position.z, rotation.x, rotation.y, scale.x, "
                     "scale.y or scale.z; the object's place and rotation in Tiled give the rest");
        continue;
      }
      entity[path->key][*axis] = std::move(*value);
      continue;
    }
    if (!Place(overrides, *path, std::move(*value), problem)) Error(where, problem);
  }
  // Gaps are looked for after the last property, because list elements may be given in any order.
  std::vector<std::string> gaps;
  FindGaps(overrides, "", gaps);
  for (const std::string& gap : gaps) Error(context + ", field " + Quote(gap), "this list element is not given");
}

// Turns an object into an entity, with its type as the template to build from. The properties are
// read first; the place, rotation and size drawn in Tiled are then merged into them.
void MapReader::ReadObject(const json& object, const std::string& layer, int parent, Point offset) {
  if (!object.is_object()) {
    return Error(map_.file_ + ": layer " + Quote(layer), "expected an object, got " + Excerpt(object));
  }
  const std::string name = StringOr(object, "name");
  const std::string context = map_.file_ + ": layer " + Quote(layer) + ", object " + Quote(name) + " (id " +
                              std::to_string(IntOr(object, "id", 0)) + ")";
  // Tiled 1.8 writes "type", later versions "class".
  const std::string type = object.contains("class") ? StringOr(object, "class") : StringOr(object, "type");
  for (const char* unsupported : {"gid", "ellipse", "polygon", "text", "template"}) {
    // A key that is present but false counts as absent. Anything else leaves the object out, with
    // a message.
    if (object.contains(unsupported) && object[unsupported] != false) {
      return Error(context, std::string("field '") + unsupported +
                                "': not read; place points, rectangles and polylines whose type is a template");
    }
  }
  json entity = json::object();
  if (!type.empty()) entity["template"] = type;
  if (!name.empty()) entity["name"] = name;
  json overrides = json::object();
  ReadProperties(object, context, entity, overrides, {"tag", "layer", "active", "position", "rotation", "scale"});
  for (const char* placement : {"position", "rotation", "scale"}) {
    // The bare names pass ReadProperties because they are in its list. They are erased here so
    // that the code below builds the placement from Tiled's values alone.
    if (entity.contains(placement) && !entity[placement].is_object()) {
      Error(context + ", field " + Quote(placement),
            "the entity's own placement is given axis by axis (position.z, rotation.x, scale.y...)");
      entity.erase(placement);
    }
  }

  const double angle = NumberOr(object, "rotation", 0);  // degrees clockwise on screen
  Point at{offset.x + NumberOr(object, "x", 0), offset.y + NumberOr(object, "y", 0)};
  const double w = NumberOr(object, "width", 0), h = NumberOr(object, "height", 0);
  // One side above zero is enough. Points, polylines and objects without a size are placed at
  // their own position instead.
  const bool rectangle = !FlagOr(object, "point", false) && !object.contains("polyline") && (w > 0 || h > 0);
  Point world;
  if (rectangle) {
    // A rectangle is a box: the entity goes where its box covers the rectangle, which Tiled turns
    // about the top-left corner.
    const Point half = Rotated({w / 2, h / 2}, angle);
    // The centre is the corner plus half the size, turned with the rectangle. For 64 by 32 pixels
    // at (0, 0) turned by 90 degrees, the half (32, 16) becomes (-16, 32), which in a map 10 tiles
    // tall is the world point (-0.5, 9).
    const Point centre = InWorld(at.x + half.x, at.y + half.y, height_);
    Point boxOffset;
    if (std::string error; !type.empty()) {
      // A template that is no object is reported when it is built; it has no box to fit.
      if (auto tmpl = Template::Load(type, error); tmpl && tmpl->root().is_object()) {
        for (const json& c : tmpl->root().value("components", json::array())) {
          if (StringOr(c, "type") != "BoxCollider2D") continue;
          const json o = c.value("offset", json::array({0, 0}));
          // An offset that is not a pair of numbers is ignored here and the box is taken as
          // centred.
          if (o.is_array() && o.size() == 2 && o[0].is_number() && o[1].is_number()) {
            boxOffset = {o[0].get<double>(), o[1].get<double>()};
          }
          // The first BoxCollider2D on the template's root decides; later ones are not looked at.
          break;
        }
      }
      // Indexing creates the entry as null when no property gave a size, and the drawn one is then
      // filled in: 64 by 32 pixels gives [2, 1]. A size set by a property is kept.
      json& size = overrides["BoxCollider2D"]["size"];
      if (size.is_null()) size = {Number(w / TiledMap::kTileSize), Number(h / TiledMap::kTileSize)};
    }
    // The box's offset turns with the entity, and the angle is negated because y points up in the
    // world. With offset (0, 0.5) and 90 degrees clockwise the box lies at (0.5, 0) from the
    // entity, so the entity goes half a unit left of the centre.
    const Point turned = Rotated(boxOffset, -angle);
    world = {centre.x - turned.x, centre.y - turned.y};
  } else {
    world = InWorld(at.x, at.y, height_);
  }
  json position = Position(world);
  // ReadProperties accepts z as the one axis of position, so a "position.z" of 5 makes the list
  // [x, y, 5]; without it the list has two numbers.
  if (entity.contains("position")) position.push_back(entity["position"]["z"]);
  entity["position"] = std::move(position);
  if (entity.contains("rotation") || angle != 0) {
    const json given = entity.value("rotation", json::object());
    // Clockwise in Tiled is negative in the world, so 30 becomes -30. The test for zero avoids
    // writing -0.0 when just x or y was given.
    entity["rotation"] = {given.value("x", 0.0), given.value("y", 0.0), angle == 0 ? 0.0 : -angle};
  }
  if (entity.contains("scale")) {
    const json given = entity["scale"];
    // Axes that were not given keep a scale of 1, so "scale.x" set to -1 gives [-1, 1, 1].
    entity["scale"] = {given.value("x", 1.0), given.value("y", 1.0), given.value("z", 1.0)};
  }
  if (object.contains("polyline")) {
    // A path: one child a point, P0, P1, ..., placed relative to the object.
    json children = json::array();
    for (const json& p : object["polyline"]) {
      // Tiled gives these points relative to the object, so they are distances and the height
      // passed is 0: (64, 32) becomes (2, -1). The name uses the count before the push, which
      // makes the first child P0.
      children.push_back({{"name", "P" + std::to_string(children.size())},
                          {"position", Position(InWorld(NumberOr(p, "x", 0), NumberOr(p, "y", 0), 0))}});
    }
    entity["children"] = std::move(children);
  }
  if (!overrides.empty()) entity["overrides"] = std::move(overrides);
  Add(context, std::move(entity), parent);
}

// Hands out one read-only map per file, problems included, and never drops it. A failure is not
// stored, so the next call tries the file again; on a hit `error` is left as it was.
std::shared_ptr<const TiledMap> TiledMap::Shared(const std::string& relative, std::string& error) {
  static std::map<std::string, std::shared_ptr<const TiledMap>> cache;
  const std::string file = Assets::Path(relative);
  if (auto it = cache.find(file); it != cache.end()) return it->second;
  std::optional<TiledMap> map = Load(relative, error);
  if (!map) return nullptr;
  return cache[file] = std::make_shared<const TiledMap>(std::move(*map));
}

// Returns nothing, with `error` set, when the file cannot be read or Read refuses it. A returned
// map may still carry problems from single layers, objects or properties.
std::optional<TiledMap> TiledMap::Load(const std::string& relative, std::string& error) {
  const auto root = ReadJsonFile(relative, error);
  if (!root) return std::nullopt;
  TiledMap map;
  // Set before reading starts, because the reader's messages begin with this name.
  map.file_ = Assets::Path(relative);
  MapReader reader(map, relative);
  if (!reader.Read(*root, error)) return std::nullopt;
  return map;
}

}  // namespace engine
