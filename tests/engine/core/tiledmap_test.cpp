/*
 * Loads Tiled maps through scenes and through CheckMap, and checks the entities, components and
 * error texts that come out. The Mapped scene is loaded anew in each test that inspects sound
 * maps, while broken maps go into a scratch World whose errors come back as strings. MapProbe
 * offers fields of many kinds for the maps to override, and the TiledMaps fixture points the
 * global asset root at the fixtures folder before a test loads anything. The last test edits a
 * copy of a fixture map in a temporary folder, so the fixtures on disk stay as they are.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/SceneFile.h"
#include "engine/core/TiledMap.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/Tilemap.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

// A target for overrides of many kinds: numbers, a flag, text, a colour, vectors, references to
// entities and components, and a list. The in-class values matter, since a test tells a kept field
// from a set one by them.
class MapProbe : public Component {
  RIFFRUN_COMPONENT(MapProbe)
 public:
  float speed = 1;
  int count = 0;
  bool flag = false;
  std::string label;
  Color tint;
  Vec2 size{0, 0};
  Ref<Entity> target;
  Ref<MapProbe> peer;
  Ref<Entity> lamp;
  std::vector<Vec2> points;
  // The names given here are those the maps use after the component's name, as in
  // 'MapProbe.target', and the error messages repeat them. Renaming one breaks the fixtures and
  // the expected texts.
  void Fields(FieldVisitor& v) override {
    v("speed", speed);
    v("count", count);
    v("flag", flag);
    v("label", label);
    v("tint", tint);
    v("size", size);
    v("target", target);
    v("peer", peer);
    v("lamp", lamp);
    v("points", points);
  }
};
RIFFRUN_REGISTER_COMPONENT(MapProbe);

class TiledMaps : public WorldTest {
 protected:
  // The asset root is shared by the whole process, so the old one is saved first and put back by
  // the destructor, even when a test fails.
  TiledMaps() {
    savedRoot = Assets::Root();
    Assets::SetRoot(std::string(RIFFRUN_TEST_DIR) + "/engine/core/fixtures");
  }
  ~TiledMaps() override { Assets::SetRoot(savedRoot); }
  // Returns a reference, so a missing path can't yield null: it records a failure and hands back a
  // new, bare entity, letting the rest of the test run. That entity stays in the world, and a
  // component looked up on it won't be there.
  Entity& Get(const std::string& path) {
    Entity* e = world.FindByPath(path);
    if (!e) ADD_FAILURE() << "no entity at " << path;
    return e ? *e : world.CreateEntity("missing");
  }
  std::string savedRoot;
};

// Compares axis by axis with a small tolerance, for positions that come out of centring and
// turning, where the last bits of a float may differ.
void ExpectNear(Vec3 actual, Vec3 expected) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "axis " << i;
}

TEST(MapUnits, TiledCornersAreTheWorldsCornersTurnedUpsideDown) {
  // A map 3 tiles tall: Tiled's top-left pixel is the world's (0, 3), its bottom-right (4, 0).
  EXPECT_EQ(TiledMap::ToWorld(0, 0, 3), Vec2(0, 3));
  // 32 pixels make one unit and y is counted from the bottom: 128 / 32 = 4 across, and 3 - 96 / 32
  // = 0 up.
  EXPECT_EQ(TiledMap::ToWorld(128, 96, 3), Vec2(4, 0));
  EXPECT_EQ(TiledMap::ToWorld(0, 96, 3), Vec2(0, 0));
  EXPECT_EQ(TiledMap::ToWorld(128, 0, 3), Vec2(4, 3));
  // Points outside the map are not clamped: 3 - 160 / 32 = -2.
  EXPECT_EQ(TiledMap::ToWorld(48, 160, 3), Vec2(1.5f, -2));  // below the map
  // Written from world units as doubles, a value comes back as the same float.
  EXPECT_EQ(TiledMap::ToWorld(0, (14 - 2.7) * 32, 14).y, 2.7f);
}

TEST_F(TiledMaps, TileLayersBecomeTilemapsWithTheirLayersProperties) {
  ASSERT_TRUE(world.LoadScene("Mapped"));
  Entity& ground = Get("Ground");
  EXPECT_EQ(ground.tag(), "Ground");
  EXPECT_EQ(ground.layer(), 8);
  const Tilemap* map = ground.GetComponent<Tilemap>();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->tileset, "sprites/tiles.json");
  // Tiled's ids follow the tileset's grid; the rows hold the atlas' tile numbers.
  EXPECT_EQ(map->rows, (std::vector<std::vector<int>>{{-1, -1, -1, 0}, {-1, -1, -1, -1}, {2, 0, 1, -1}}));
  EXPECT_EQ(map->TileAt(0, 0), 2);  // the bottom-left cell
  EXPECT_EQ(map->TileAt(3, 2), 0);  // the top-right cell
  EXPECT_NE(ground.GetComponent<TilemapCollider2D>(), nullptr);
  EXPECT_EQ(ground.GetComponent<Renderer>()->sortingOrder, 2);
  EXPECT_EQ(ground.transform().position(), Vec3(0, 0, 0));

  Entity& back = Get("Back");
  EXPECT_EQ(back.GetComponent<TilemapCollider2D>(), nullptr) << "a layer collides only when told";
  EXPECT_EQ(back.GetComponent<Tilemap>()->TileAt(1, 1), 1);
  EXPECT_EQ(back.transform().position(), Vec3(1, 1, 0)) << "moved by the layer's offset";
  // The streamed log.front() is evaluated only when the check fails, which means the log has a
  // line to show.
  EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(TiledMaps, ObjectsBecomeTemplateInstancesWithTypedOverrides) {
  ASSERT_TRUE(world.LoadScene("Mapped"));
  Entity& crate = Get("Crate");
  ExpectNear(crate.transform().position(), {4, 0, 0});
  EXPECT_EQ(crate.transform().eulerAngles().y, 180);
  const MapProbe* probe = crate.GetComponent<MapProbe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->speed, 2.5f);
  EXPECT_EQ(probe->count, 7);
  EXPECT_TRUE(probe->flag);
  EXPECT_EQ(probe->label, "hi");
  EXPECT_EQ(probe->tint, (Color{1, 0, 0, 128 / 255.0f}));
  // The probe has to keep the template's value on the axis the map leaves out, so an override of
  // one axis must not build a new Vec2 from zero.
  EXPECT_EQ(probe->size, Vec2(3, 6)) << "one axis overridden, the other kept from the template";
  EXPECT_EQ(probe->points, (std::vector<Vec2>{{1, 2}, {3, 4}}));
  EXPECT_EQ(probe->target.get(), &Get("Path"));
  // A reference to a component may lead to a child of the named instance: the MapProbe found here
  // sits on Inner, below Zone.
  EXPECT_EQ(probe->peer.get(), Get("Zone/Inner").GetComponent<MapProbe>()) << "found in the instance's tree";
  EXPECT_EQ(probe->lamp.get(), &Get("Props/Lamp"));
  // The scene's own entities see the map's.
  EXPECT_EQ(Get("Watcher").GetComponent<MapProbe>()->target.get(), &crate);
  EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(TiledMaps, AChildsFieldIsNamedAfterTheLastColonWhateverTheChildsNameHolds) {
  ASSERT_TRUE(world.LoadScene("Mapped"));
  EXPECT_EQ(Get("Zone/Inner").GetComponent<MapProbe>()->label, "a:b.c");
  // The child's own name holds a colon and a dot. Splitting at the first colon would look for a
  // child named Rim, and splitting at the first dot would cut the name short.
  EXPECT_EQ(Get("Zone/Rim:1.2").GetComponent<MapProbe>()->count, 4);
  EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(TiledMaps, ShapesGivePlacesBoxesAndPaths) {
  ASSERT_TRUE(world.LoadScene("Mapped"));
  ExpectNear(Get("Corner").transform().position(), {0, 3, 0});

  // The box covers the rectangle: the template's box sits one unit above the entity.
  Entity& zone = Get("Zone");
  EXPECT_EQ(zone.GetComponent<BoxCollider2D>()->size, Vec2(2, 1));
  // With the box one unit up, its centre is at (2, 2.5). A size of (2, 1) then spans x from 1 to 3
  // and y from 2 to 3.
  ExpectNear(zone.transform().position(), {2, 1.5f, 0});

  // Tiled turns a rectangle clockwise about its top-left corner.
  Entity& turned = Get("Turned");
  // The corner stays put while the centre swings round it: after a quarter turn clockwise, a
  // centre at (a, -b) from the corner lies at (-b, -a). With y pointing up, clockwise is a
  // negative angle about z, hence -90 below.
  ExpectNear(turned.transform().position(), {-1.5f, -1, 0});
  EXPECT_NEAR(turned.transform().eulerAngles().z, -90, 1e-4f);

  Entity& path = Get("Path");
  ExpectNear(path.transform().position(), {1, 1, 0});
  // Stops the test here if the count is wrong, because the next lines index both children.
  ASSERT_EQ(path.children().size(), 2u);
  EXPECT_EQ(path.children()[0]->name(), "P0");
  ExpectNear(path.children()[1]->transform().position(), {3, 2, 0});

  // A group is an entity holding its layers' objects where the map shows them, offsets included.
  ExpectNear(Get("Props").transform().position(), {0, 0, 0});
  ExpectNear(Get("Props/Lamp").transform().position(), {4, 2, 0});
}

TEST_F(TiledMaps, MapEntitiesComeAfterTheScenesInMapOrder) {
  ASSERT_TRUE(world.LoadScene("Mapped"));
  std::vector<std::string> roots;
  for (Entity* e : world.entities()) {
    // Null slots in the list are skipped, and so are entities with a parent, such as Inner, Lamp
    // and P0. What is left is the order in which the roots were made.
    if (e && !e->parent()) roots.push_back(e->name());
  }
  EXPECT_EQ(roots, (std::vector<std::string>{"Watcher", "Ground", "Back", "Corner", "Crate", "Zone", "Path", "Turned",
                                             "Props"}));
}

// `map` is the file's name without its folder and extension, and also serves as the name of the
// test case.
struct BrokenMap {
  const char* map;
  std::vector<std::string> expected;  // fragments the errors must hold
};

class BrokenMaps : public TiledMaps, public ::testing::WithParamInterface<BrokenMap> {};

TEST_P(BrokenMaps, NameTheFileLayerObjectAndFieldAndKeepTheRest) {
  const BrokenMap& c = GetParam();
  World scratch;
  const std::vector<std::string> errors = CheckMap(scratch, std::string("maps/") + c.map + ".tmj");
  std::string all;
  // The errors are joined, so a fragment may turn up in any of them and in any order, and further
  // errors do no harm.
  for (const std::string& e : errors) all += e + "\n";
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(all.find(std::string(c.map) + ".tmj"), std::string::npos) << all;
  for (const std::string& fragment : c.expected) EXPECT_NE(all.find(fragment), std::string::npos) << all;
  // Truncated is left out because its JSON doesn't parse, so there is nothing to build entities
  // from.
  if (std::string(c.map) != "Truncated") {
    EXPECT_NE(scratch.FindByPath("Crate"), nullptr) << "the sound object still loads";
    EXPECT_NE(scratch.FindByPath("Ground"), nullptr) << "and so does the tile layer";
  }
}

// The fragments pin down how far a message narrows the place: layer, then object with its id, then
// component and field, or the cell for a tile. ListGap names points[0], the index that was left
// out.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenMaps,
    ::testing::Values(
        BrokenMap{"Truncated", {"invalid JSON at byte"}},
        BrokenMap{"UnknownTemplate", {"layer 'Things', object 'Ghost' (id 1)", "field 'template'", "Map/Nope"}},
        BrokenMap{"WrongType", {"object 'Crate' (id 1)", "component MapProbe, field 'speed'", "expected a number"}},
        BrokenMap{"MissingReference", {"object 'Crate' (id 1), field 'MapProbe.target'", "object 9 is not in the map"}},
        BrokenMap{"PastTileset", {"layer 'Ground', tile at (0, 0)", "tile id 9 is past the tileset 'tiles'"}},
        BrokenMap{"FlippedTile", {"layer 'Ground', tile at (0, 0)", "flipped"}},
        BrokenMap{"ListGap", {"object 'Crate' (id 1), field 'MapProbe.points[0]'", "not given"}},
        BrokenMap{"UnknownComponent", {"object 'Crate' (id 1)", "override 'Nothing'"}}),
    [](const auto& p) { return std::string(p.param.map); });

TEST_F(TiledMaps, TheRestOfABrokenObjectLoads) {
  World scratch;
  CheckMap(scratch, "maps/WrongType.tmj");
  Entity* crate = scratch.FindByPath("Crate");
  ASSERT_NE(crate, nullptr);
  // 1 is MapProbe's own starting value, while the 3 below differs from its starting 0, so count
  // was really written after speed had failed.
  EXPECT_EQ(crate->GetComponent<MapProbe>()->speed, 1) << "the broken field keeps its value";
  EXPECT_EQ(crate->GetComponent<MapProbe>()->count, 3) << "the sound one is set";
}

TEST_F(TiledMaps, ASceneWhoseMapIsMissingLoadsWithoutItAndSaysSo) {
  // A missing map is an error in the log, not a failed load: LoadScene still returns true and the
  // scene's own entities are there.
  ASSERT_TRUE(world.LoadScene("MapMissing"));
  EXPECT_NE(world.FindByPath("Watcher"), nullptr);
  EXPECT_TRUE(Logged("MapMissing.json, field 'map'"));
  EXPECT_TRUE(Logged("Nowhere.tmj: file not found"));
}

TEST_F(TiledMaps, ValuesOfAnOddShapeAreReportedOrPassedOverNeverThrown) {
  // A hand-edited map may hold any JSON where Tiled writes a flag, an object or a template.
  namespace fs = std::filesystem;
  // The process id keeps test runs going on side by side out of each other's folder. A leftover
  // folder of the same name is removed before the copy.
  const fs::path root = fs::temp_directory_path() / ("riffrun_oddmaps_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::copy(Assets::Root(), root, fs::copy_options::recursive);
  // Valid JSON but not an object, so it gets past the parser and reaches the code that expects a
  // template. The temporary stream closes at the end of the statement, so the file is complete
  // before it is read.
  std::ofstream(root / "resources/Map/List.json") << "[]";
  nlohmann::json base;
  std::ifstream(root / "maps/WrongType.tmj") >> base;
  struct Case {
    const char* name;
    std::function<void(nlohmann::json&)> change;
    const char* expected;  // a fragment of the errors, or nothing
  };
  // The return type is spelled out because a lambda would otherwise return a copy, and the cases
  // would change that instead of the map.
  const auto ground = [](nlohmann::json& m) -> nlohmann::json& { return m["layers"][0]; };
  const auto objects = [](nlohmann::json& m) -> nlohmann::json& { return m["layers"][1]["objects"]; };
  // A null `expected` marks a value that is passed over. The base map already holds WrongType's
  // bad speed, so errors are present in every case and only the fragment tells whether the change
  // was noticed.
  const Case cases[] = {
      {"collides as text",
       [&](auto& m) { ground(m)["properties"] = {{{"name", "collides"}, {"type", "string"}, {"value", "yes"}}}; },
       "layer 'Ground', field 'collides'"},
      {"point as text", [&](auto& m) { objects(m)[0]["point"] = "yes"; }, nullptr},
      {"infinite as a number", [](auto& m) { m["infinite"] = 0; }, nullptr},
      {"a whole rotation",
       [&](auto& m) { objects(m)[0]["properties"].push_back({{"name", "rotation"}, {"type", "float"}, {"value", 90}}); },
       "object 'Crate' (id 1), field 'rotation'"},
      {"a whole scale",
       [&](auto& m) { objects(m)[0]["properties"].push_back({{"name", "scale"}, {"type", "float"}, {"value", 2}}); },
       "field 'scale'"},
      {"a whole position",
       [&](auto& m) { objects(m)[0]["properties"].push_back({{"name", "position"}, {"type", "int"}, {"value", 3}}); },
       "field 'position'"},
      {"an object that is a number", [&](auto& m) { objects(m).push_back(5); }, "expected an object"},
      {"a box of a template that is a list",
       [&](auto& m) {
         // A braced list made up of pairs that start with a string becomes a JSON object, so this
         // adds one more object with id 2.
         objects(m).push_back({{"id", 2}, {"name", "Box"}, {"type", "Map/List"}, {"x", 0}, {"y", 0}, {"width", 32}, {"height", 32}});
       },
       "Map/List"},
  };
  Assets::SetRoot(root.string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh copy, so changes don't pile up, and Odd.tmj is overwritten
    // each time round.
    nlohmann::json map = base;
    c.change(map);
    std::ofstream(root / "maps/Odd.tmj") << map.dump(1);
    World scratch;
    std::vector<std::string> errors;
    // The assignment sits inside the macro so that the errors are still at hand for the checks
    // after it.
    EXPECT_NO_THROW(errors = CheckMap(scratch, "maps/Odd.tmj"));
    std::string all;
    for (const std::string& e : errors) all += e + "\n";
    if (c.expected) {
      EXPECT_NE(all.find(c.expected), std::string::npos) << all;
    }
    EXPECT_NE(scratch.FindByPath("Ground"), nullptr) << all;
    EXPECT_NE(scratch.FindByPath("Crate"), nullptr) << all;
  }
  // Assets still points at the removed folder after this, until the fixture's destructor sets the
  // old root back.
  fs::remove_all(root);
}

}  // namespace
