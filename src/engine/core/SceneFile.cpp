/*
 * Turns scene, template and map JSON into entity trees and collects the problems found on the way.
 * TreeBuilder does the building: Build creates entities and reads plain values while noting each
 * component it filled, and ResolveReferences then visits those components again to connect
 * references. A template is built once in a scratch world and recorded as a Prototype, which later
 * uses copy. Nothing is awakened until a whole tree is ready: the two Instantiate methods do that
 * last, while the Check functions stop after building and return the errors.
 */
#include "engine/core/SceneFile.h"

#include <deque>
#include <map>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Json.h"
#include "engine/core/JsonFields.h"
#include "engine/core/Log.h"
#include "engine/core/TiledMap.h"
#include "engine/core/World.h"

namespace engine {

using nlohmann::json;

namespace {

constexpr int kMaxDepth = 64;  // deeper nesting in one file would only exhaust the stack
// More entities than this in one build or in one frame's instantiations means templates that
// include each other over and over: each level of double inclusion doubles the count.
constexpr std::size_t kMaxEntities = 20000;

/// Builds entity trees from JSON in two passes: entities, components and values first, then
/// references, once every entity they may point at exists.
class TreeBuilder {
 public:
  TreeBuilder(World& world, std::vector<std::string>& errors) : world_(world), errors_(errors) {}

  RefScope& NewScope() { return scopes_.emplace_back(); }

  Entity* Build(const json& j, Entity* parent, RefScope& scope, const std::string& file, int depth);

  // Visits the noted components in the order their values were read, this time handling references
  // alone. Call it once the scope's roots are filled in, and while the JSON and file names passed
  // to Build are still alive.
  void ResolveReferences() {
    for (const Recorded& r : recorded_) {
      JsonFieldReader reader(*r.fields, JsonFieldReader::Pass::References, r.scope, world_,
                             [&r] { return Context(*r.component, *r.file); }, errors_);
      r.component->Fields(reader);
    }
  }

 private:
  // One component and the JSON object its fields came from, kept for the reference pass. These are
  // borrowed pointers: the JSON, the scope and the file name must outlive the builder's last use
  // of them. A component that is both declared and overridden gets one record for each.
  struct Recorded {
    Component* component;
    const json* fields;
    const RefScope* scope;
    const std::string* file;
  };
  static std::string Context(const Component& c, const std::string& file) {
    return file + ": entity '" + c.entity().Path() + "', component " + c.TypeName();
  }

  // `e` is often the parent of the entity that could not be made, so it is null for a failed root
  // and the message shows '?'.
  void Error(const std::string& file, const Entity* e, const std::string& message) {
    errors_.push_back(file + ": entity '" + (e ? e->Path() : std::string("?")) + "': " + message);
  }
  void ApplyProperties(const json& j, Entity& e, const std::string& file);
  void ApplyFields(Component& c, const json& fields, const RefScope& scope, const std::string& file,
                   std::initializer_list<std::string_view> ignored);
  void AddComponents(const json& list, Entity& e, RefScope& scope, const std::string& file);
  void AddChildren(const json& list, Entity& e, RefScope& scope, const std::string& file, int depth);
  void ApplyOverrides(const json& overrides, Entity& instance, RefScope& scope, const std::string& file);

  /// False, reported once, when `more` entities would take this build past kMaxEntities.
  bool Room(const std::string& file, const Entity* parent, std::size_t more) {
    // Entities are counted only when granted: with 19990 built, a template of 20 is refused and
    // the count stays at 19990.
    if (built_ + more <= kMaxEntities) {
      built_ += more;
      return true;
    }
    if (!full_) Error(file, parent, "more than " + std::to_string(kMaxEntities) + " entities in one build; the rest is left out");
    full_ = true;
    return false;
  }

  World& world_;
  std::vector<std::string>& errors_;
  std::size_t built_ = 0;
  bool full_ = false;
  std::deque<RefScope> scopes_;  // stable addresses: recorded components point at them
  std::vector<Recorded> recorded_;
};

// Reads [x, y] or [x, y, z]; with two numbers the third is the caller's `z`, so [2, 3] with z = 1
// gives (2, 3, 1). On failure `out` is left untouched.
bool ReadVec3(const json& j, Vec3& out, float z) {
  if (!j.is_array() || j.size() < 2 || j.size() > 3) return false;
  float f[3] = {0, 0, z};
  for (std::size_t i = 0; i < j.size(); ++i) {
    const std::optional<float> v = FloatOf(j[i]);
    if (!v) return false;
    f[i] = *v;
  }
  out = {f[0], f[1], f[2]};
  return true;
}

// A property that is absent or malformed keeps the value the entity already has, which for a
// template instance is the template's. A malformed one is also reported.
void TreeBuilder::ApplyProperties(const json& j, Entity& e, const std::string& file) {
  if (auto it = j.find("name"); it != j.end()) {
    if (it->is_string()) e.SetName(it->get<std::string>());
    else Error(file, &e, "field 'name': expected a string");
  }
  if (auto it = j.find("tag"); it != j.end()) {
    if (it->is_string()) e.SetTag(it->get<std::string>());
    else Error(file, &e, "field 'tag': expected a string");
  }
  if (auto it = j.find("layer"); it != j.end()) {
    // A layer may be given by name or by number. A value that is not a whole number becomes -1,
    // and the check below accepts 0 to 31, one for each bit of a 32-bit LayerMask.
    const int layer = it->is_string() ? Layers::NameToLayer(it->get<std::string>()) : IntOf(*it).value_or(-1);
    if (layer >= 0 && layer < 32) e.SetLayer(layer);
    else Error(file, &e, "field 'layer': unknown layer " + Excerpt(*it));
  }
  Transform& t = e.transform();
  if (auto it = j.find("position"); it != j.end()) {
    Vec3 p;
    if (ReadVec3(*it, p, 0)) t.SetLocalPosition(p);
    else Error(file, &e, "field 'position': expected [x, y] or [x, y, z], got " + Excerpt(*it));
  }
  if (auto it = j.find("rotation"); it != j.end()) {
    Vec3 r;
    // A lone number turns about z. A list must have exactly three entries here, so the size is
    // checked first: ReadVec3 alone would also take two.
    if (const std::optional<float> z = FloatOf(*it)) t.SetLocalEulerAngles({0, 0, *z});
    else if (it->is_array() && it->size() == 3 && ReadVec3(*it, r, 0)) t.SetLocalEulerAngles(r);
    else Error(file, &e, "field 'rotation': expected degrees about z or [x, y, z], got " + Excerpt(*it));
  }
  if (auto it = j.find("scale"); it != j.end()) {
    Vec3 s;
    // A lone number scales all three axes alike. A two-number list gets z = 1, so that leaving z
    // out does not flatten the entity to zero depth.
    if (const std::optional<float> k = FloatOf(*it)) t.SetLocalScale(Vec3(*k));
    else if (ReadVec3(*it, s, 1)) t.SetLocalScale(s);
    else Error(file, &e, "field 'scale': expected a number, [x, y] or [x, y, z], got " + Excerpt(*it));
  }
}

// Reads a component's plain values now and notes it for ResolveReferences. Both declared
// components and template overrides come through here, so `fields` may hold just a few of the
// component's fields. `ignored` names the keys that belong to the file format rather than to the
// component.
void TreeBuilder::ApplyFields(Component& c, const json& fields, const RefScope& scope,
                              const std::string& file, std::initializer_list<std::string_view> ignored) {
  if (auto it = fields.find("enabled"); it != fields.end()) {
    if (it->is_boolean()) c.SetEnabled(it->get<bool>());
    else errors_.push_back(Context(c, file) + ", field 'enabled': expected true or false");
  }
  JsonFieldReader reader(fields, JsonFieldReader::Pass::Values, &scope, world_,
                         [&c, &file] { return Context(c, file); }, errors_);
  c.Fields(reader);
  reader.ReportUnknown(ignored);
  // Stores addresses, not copies, so callers must pass references to things that last, not
  // temporaries.
  recorded_.push_back({&c, &fields, &scope, &file});
}

// Attaches and fills the listed components in file order. A bad entry is reported and skipped, and
// the rest of the list is still read.
void TreeBuilder::AddComponents(const json& list, Entity& e, RefScope& scope, const std::string& file) {
  if (!list.is_array()) return Error(file, &e, "field 'components': expected a list");
  std::vector<const Component*> added;
  for (const json& cj : list) {
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
      Error(file, &e, "a component needs a \"type\", got " + Excerpt(cj));
      continue;
    }
    const std::string type = cj["type"].get<std::string>();
    const TypeInfo* info = TypeRegistry::Find(type);
    if (!info) {
      Error(file, &e, "unknown component type '" + type + "'");
      continue;
    }
    // Attached before its fields are read, because error messages ask the component for its
    // entity's path.
    Component& c = e.AttachSilently(info->create());
    ApplyFields(c, cj, scope, file, {"type", "enabled"});
    added.push_back(&c);
  }
  // Once the whole list is on: a needed sibling may come after the component that needs it.
  for (const Component* c : added) {
    Requirements r(e);
    c->Require(r);
    for (const std::string& name : r.missing()) {
      errors_.push_back(Context(*c, file) + ": needs a " + name + " on its entity, and does nothing without one");
    }
  }
}

// A child that cannot be built is lost with everything beneath it, but its siblings are still
// built.
void TreeBuilder::AddChildren(const json& list, Entity& e, RefScope& scope, const std::string& file,
                              int depth) {
  if (!list.is_array()) return Error(file, &e, "field 'children': expected a list");
  for (const json& child : list) Build(child, &e, scope, file, depth + 1);
}

void TreeBuilder::ApplyOverrides(const json& overrides, Entity& instance, RefScope& scope,
                                 const std::string& file) {
  if (!overrides.is_object()) return Error(file, &instance, "field 'overrides': expected an object");
  // Keys are "Type" for the instance's own component or "Child/Path:Type" for a descendant's.
  for (const auto& [key, fields] : overrides.items()) {
    // Split at the last colon, so a colon inside an entity name stays in the path:
    // "Door:Left/Handle:Sprite" gives path "Door:Left/Handle" and type "Sprite".
    const auto colon = key.rfind(':');
    const std::string path = colon == std::string::npos ? "" : key.substr(0, colon);
    const std::string type = colon == std::string::npos ? key : key.substr(colon + 1);
    Entity* target = path.empty() ? &instance : instance.Find(path);
    Component* component = nullptr;
    if (target) {
      // The first component of that type wins; when an entity has two of the same type, the second
      // cannot be reached by an override.
      for (const auto& c : target->components()) {
        if (type == c->TypeName()) {
          component = c.get();
          break;
        }
      }
    }
    if (!component || !fields.is_object()) {
      Error(file, &instance, "override '" + key + "' names no component of the template");
      continue;
    }
    ApplyFields(*component, fields, scope, file, {});
  }
}

// Makes one entity and, through AddChildren, its subtree. The starting point is either a copy of a
// template or a new entity; the object's own keys are then applied on top, so they win over the
// template's values. Returns null, with an error noted, when no entity could be made; problems
// found after that point are noted and the entity is kept.
Entity* TreeBuilder::Build(const json& j, Entity* parent, RefScope& scope, const std::string& file,
                           int depth) {
  if (!j.is_object()) {
    Error(file, parent, "an entity must be an object, got " + Excerpt(j));
    return nullptr;
  }
  if (depth > kMaxDepth) {
    Error(file, parent, "entities nest deeper than " + std::to_string(kMaxDepth) + " levels");
    return nullptr;
  }
  static const std::vector<std::string> known = {"name",  "tag",        "layer",    "active",
                                                 "position", "rotation", "scale", "components",
                                                 "children", "template", "overrides"};
  Entity* e = nullptr;
  if (auto it = j.find("template"); it != j.end()) {
    std::string error;
    std::shared_ptr<Template> tmpl = it->is_string() ? Template::Load(it->get<std::string>(), error) : nullptr;
    if (!tmpl) {
      Error(file, parent, "field 'template': " + (error.empty() ? "expected a resource path" : error));
      return nullptr;
    }
    // True when this template's own decoding is still under way further up the call stack,
    // directly or through other templates. It must be tested before prototype(), which would
    // return at once with an empty result and drop the entity without a message.
    if (tmpl->decoding()) {
      Error(file, parent, "field 'template': \"" + tmpl->path() + "\" includes itself");
      return nullptr;
    }
    // The first use decodes the template with a builder of its own, so its nesting depth and
    // entity count start again from zero.
    const Prototype* prototype = tmpl->prototype();
    // Copied before the null check, so a template that failed to decode still explains why. A
    // template used three times adds its problems three times.
    errors_.insert(errors_.end(), tmpl->problems().begin(), tmpl->problems().end());
    // The whole tree is charged at once. If each template is a root holding two of the one before,
    // sizes run 1, 3, 7 and so on: the thirteenth step makes 16383 entities, and the fourteenth is
    // cut short, since 1 + 16383 + 16383 passes 20000.
    if (!prototype || !Room(file, parent, prototype->entityCount())) return nullptr;
    // References within the template already point into this copy, so its components need no
    // record here; only those that get overrides or are added below are noted.
    e = &prototype->Build(world_, parent);
  } else {
    if (!Room(file, parent, 1)) return nullptr;
    e = &world_.CreateEntity("Entity", parent);
  }
  for (const auto& [key, value] : j.items()) {
    if (std::find(known.begin(), known.end(), key) == known.end()) {
      Error(file, e, "unknown field '" + key + "'");
    }
  }
  // The order matters: overrides run before the children of this object are added, so their paths
  // are looked up among the template's own entities.
  ApplyProperties(j, *e, file);
  if (auto it = j.find("components"); it != j.end()) AddComponents(*it, *e, scope, file);
  if (auto it = j.find("overrides"); it != j.end()) ApplyOverrides(*it, *e, scope, file);
  if (auto it = j.find("children"); it != j.end()) AddChildren(*it, *e, scope, file, depth);
  // Read here rather than in ApplyProperties, so the entity is switched on or off after its
  // components, overrides and children are in place.
  if (auto it = j.find("active"); it != j.end()) {
    if (it->is_boolean()) e->SetActive(it->get<bool>());
    else Error(file, e, "field 'active': expected true or false");
  }
  return e;
}

// Holds parsed templates by resource path. Sharing one Template for each path is what lets a
// decoding done for one use serve the next, and lets a self-inclusion be noticed.
std::map<std::string, std::shared_ptr<Template>>& TemplateCache() {
  static std::map<std::string, std::shared_ptr<Template>> cache;
  return cache;
}

// Templates as field values ("projectile": "Enemies/Bullet").
const bool templateLoaderRegistered = [] {
  // Runs during static initialisation. load() keeps its function in a local static, so it exists
  // whichever source file is initialised first.
  AssetLoader<Template>::load() = [](const std::string& path, std::string& error) {
    return Template::Load(path, error);
  };
  return true;
}();

}  // namespace

// "Enemies/Bullet" is read from "resources/Enemies/Bullet.json". Failures are not cached, so a
// later call tries the file again.
std::shared_ptr<Template> Template::Load(const std::string& resourcePath, std::string& error) {
  auto& cache = TemplateCache();
  if (auto it = cache.find(resourcePath); it != cache.end()) return it->second;
  const std::string relative = "resources/" + resourcePath + ".json";
  const auto text = Assets::ReadText(relative, error);
  if (!text) return nullptr;
  auto tmpl = Parse(*text, resourcePath, Assets::Path(relative), error);
  if (tmpl) cache[resourcePath] = tmpl;
  return tmpl;
}

// Checks JSON syntax alone. Mistakes in the entities themselves come to light when the template is
// decoded, and are then found in problems().
std::shared_ptr<Template> Template::Parse(const std::string& text, const std::string& resourcePath,
                                          const std::string& file, std::string& error) {
  auto j = ParseJson(text, file, error);
  if (!j) return nullptr;
  auto tmpl = std::make_shared<Template>();
  tmpl->path_ = resourcePath;
  tmpl->file_ = file;
  tmpl->root_ = std::make_shared<const json>(std::move(*j));
  return tmpl;
}

namespace {
/// False, with a log line, when instantiating `more` entities would take this frame's
/// instantiations in `world` past kMaxEntities.
bool RoomThisFrame(World& world, std::size_t more, const std::string& path) {
  // A reference into the world, so the addition below is seen by later calls in the same frame. A
  // refused request adds nothing.
  std::size_t& count = world.instantiatedThisFrame();
  if (count + more <= kMaxEntities) {
    count += more;
    return true;
  }
  Log::Error("template \"" + path + "\" refused: more than " + std::to_string(kMaxEntities) +
             " entities instantiated in one frame");
  return false;
}

// Builds the tree straight from the JSON, without using this template's Prototype. Decode and
// CheckTemplate both rely on it; the entities stay in `world` and are not awakened.
Entity* BuildFromFile(World& world, const Template& tmpl, std::vector<std::string>& errors) {
  TreeBuilder builder(world, errors);
  RefScope& scope = builder.NewScope();
  Entity* e = builder.Build(tmpl.root(), nullptr, scope, tmpl.file(), 0);
  if (e) {
    // Filled in after the build, when the root has the name the file gives it, and before
    // references are resolved, which search this scope.
    scope.roots = {{e, e->name()}};
    builder.ResolveReferences();
  }
  return e;
}
}  // namespace

// Runs at most once for each Template. The state becomes Running before the build, so that a
// nested use of the same template can be recognised. A failed build also ends as Done: the
// prototype stays null, the problems are kept and the file is not decoded again.
void Template::Decode() const {
  if (decodeState_ != DecodeState::NotYet) return;
  decodeState_ = DecodeState::Running;
  {
    // A world of its own, so that the tree read from the file never meets a system or a hook.
    World scratch;
    std::vector<std::string> problems;
    if (Entity* root = BuildFromFile(scratch, *this, problems)) {
      // Recorded while the scratch world is still alive, since the entities go away with it at the
      // end of this block.
      prototype_ = std::make_unique<const Prototype>(Prototype::Record(*root));
    }
    problems_ = std::move(problems);
  }
  decodeState_ = DecodeState::Done;
}

// Decodes on first use. Null means the root entity could not be built, and problems() then says
// why.
const Prototype* Template::prototype() const {
  Decode();
  return prototype_.get();
}

const std::vector<std::string>& Template::problems() const {
  Decode();
  return problems_;
}

// Copies the prototype into `world` and awakens it. Returns null when there is no prototype or
// this frame's limit is reached. The template's problems are logged on every call, not just the
// first. `position` and `eulerDegrees` replace whatever the template gave its root.
Entity* Template::Instantiate(World& world, Vec3 position, Vec3 eulerDegrees, Entity* parent) const {
  const Prototype* p = prototype();
  for (const std::string& problem : problems()) Log::Error(problem);
  if (!p || !RoomThisFrame(world, p->entityCount(), path_)) return nullptr;
  Entity& e = p->Build(world, parent);
  e.transform().SetPosition(position);
  e.transform().SetEulerAngles(eulerDegrees);
  // Comes after placement, so that hooks run by it find the entity where the caller asked for it.
  world.Awaken(e);
  return &e;
}

// Reads the template afresh into `world`, even if it has been decoded before. Templates it
// includes are still taken from their prototypes, and their problems are part of the result.
std::vector<std::string> CheckTemplate(World& world, const Template& tmpl) {
  std::vector<std::string> errors;
  BuildFromFile(world, tmpl, errors);
  return errors;
}

std::shared_ptr<const SceneFile> SceneFile::Load(const std::string& scene, std::string& error) {
  const std::string relative = "scenes/" + scene + ".json";
  const auto text = Assets::ReadText(relative, error);
  if (!text) return nullptr;
  return Parse(*text, Assets::Path(relative), error);
}

// Fails on bad JSON or a missing entity list. A map that is wrong or cannot be loaded does not
// fail the scene: the reason is kept in mapError_, and Build reports it and goes on without the
// map.
std::shared_ptr<const SceneFile> SceneFile::Parse(const std::string& text, const std::string& fileName,
                                                  std::string& error) {
  auto j = ParseJson(text, fileName, error);
  if (!j) return nullptr;
  if (!j->is_object() || !j->contains("entities") || !(*j)["entities"].is_array()) {
    error = fileName + ": field 'entities': expected a list of entities";
    return nullptr;
  }
  auto file = std::make_shared<SceneFile>();
  file->file_ = fileName;
  if (auto it = j->find("map"); it != j->end()) {
    if (!it->is_string()) {
      file->mapError_ = file->file_ + ": field 'map': expected a map path such as \"maps/NAME.tmj\"";
    } else if (auto map = TiledMap::Shared(it->get<std::string>(), file->mapError_)) {
      file->map_ = std::move(map);
    } else {
      // The map loader left its reason in mapError_; here the scene's file and field are put in
      // front of it.
      file->mapError_ = file->file_ + ", field 'map': " + file->mapError_;
    }
  }
  // Moved last, because `it` above points into `*j`.
  file->root_ = std::make_shared<const json>(std::move(*j));
  return file;
}

namespace {
/// The scene's own entities, then the map's, in one scope.
std::vector<Entity*> BuildEntities(World& world, const json& entities, const std::string& file, const TiledMap* map,
                                   std::vector<std::string>& errors) {
  TreeBuilder builder(world, errors);
  RefScope& scope = builder.NewScope();
  std::vector<Entity*> roots;
  for (const json& ej : entities) {
    if (Entity* e = builder.Build(ej, nullptr, scope, file, 0)) {
      scope.roots.push_back({e, e->name()});
      roots.push_back(e);
    }
  }
  if (map) {
    errors.insert(errors.end(), map->errors().begin(), map->errors().end());
    std::vector<Entity*> built;
    // An entry names its parent by position among the earlier entries, so `built` gets an element
    // for each entry, null included. If entry 0 fails, entry 1 with parent 0 is skipped and also
    // stored as null, and entry 2 still lands at position 2.
    for (const TiledMap::Entry& entry : map->entries()) {
      Entity* parent = entry.parent >= 0 ? built[static_cast<std::size_t>(entry.parent)] : nullptr;
      Entity* e = entry.parent >= 0 && !parent ? nullptr : builder.Build(entry.entity, parent, scope, entry.context, 0);
      built.push_back(e);
      if (e && !parent) {
        scope.roots.push_back({e, e->name()});
        roots.push_back(e);
      }
    }
  }
  // Waits for both sources, so a scene entity can refer to one from the map and the other way
  // round.
  builder.ResolveReferences();
  return roots;
}
}  // namespace

// Builds the scene without awakening it and returns the roots that could be built. Errors are
// added to `errors` and do not stop the rest.
std::vector<Entity*> SceneFile::Build(World& world, std::vector<std::string>& errors) const {
  for (const auto& [key, value] : root_->items()) {
    if (key != "entities" && key != "map") errors.push_back(file_ + ": unknown field '" + key + "'");
  }
  if (!mapError_.empty()) errors.push_back(mapError_);
  // Reading a const JSON object with [] requires the key to exist; Parse refuses a file without
  // "entities".
  return BuildEntities(world, (*root_)["entities"], file_, map_.get(), errors);
}

// Builds a map alone, with an empty list standing for the scene's own entities. If the map cannot
// be loaded, that reason is the single result.
std::vector<std::string> CheckMap(World& world, const std::string& relative) {
  std::string error;
  const std::optional<TiledMap> map = TiledMap::Load(relative, error);
  if (!map) return {error};
  std::vector<std::string> errors;
  BuildEntities(world, json::array(), map->file(), &*map, errors);
  return errors;
}

// All roots are built and their references connected before the first one is awakened, so a hook
// on the first root can already follow a reference to the last. Errors are logged, and whatever
// was built still starts.
void SceneFile::Instantiate(World& world) const {
  std::vector<std::string> errors;
  const std::vector<Entity*> roots = Build(world, errors);
  for (const std::string& error : errors) Log::Error(error);
  for (Entity* root : roots) world.Awaken(*root);
}

// Builds into `world` to collect the errors, and leaves the entities there without awakening them.
std::vector<std::string> SceneFile::Check(World& world) const {
  std::vector<std::string> errors;
  Build(world, errors);
  return errors;
}

}  // namespace engine
