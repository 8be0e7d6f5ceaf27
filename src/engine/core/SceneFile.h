#pragma once
// Scene files ("scenes/NAME.json") and templates ("resources/PATH.json"): trees of entities with
// their components and fields. Loading is strict: every unknown type or field, wrong value type or
// dangling reference is reported with the file, the entity path, the component and the field;
// what is sound still loads, so a typo never takes the rest of a level with it.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Prototype.h"

namespace engine {

class Entity;
class TiledMap;
class World;

/// A reusable entity tree, instantiated by resource path ("Game/GameManager").
class Template {
 public:
  /// Parsed once and cached; nullptr with `error` when the file is missing or not JSON.
  static std::shared_ptr<Template> Load(const std::string& resourcePath, std::string& error);
  /// A template read from `text`, named `file` in messages; not cached (tools and tests).
  static std::shared_ptr<Template> Parse(const std::string& text, const std::string& resourcePath,
                                         const std::string& file, std::string& error);

  /// Builds the tree under `parent` (or as a root) at world `position` and `eulerDegrees`, runs
  /// its creation hooks and logs any problem in the file.
  Entity* Instantiate(World& world, Vec3 position, Vec3 eulerDegrees, Entity* parent) const;
  const std::string& path() const { return path_; }
  const std::string& file() const { return file_; }
  const nlohmann::json& root() const { return *root_; }

  /// The file decoded into a prototype on first use (nullptr when it holds no entity), and the
  /// problems decoding found; every instance is copied from the one prototype.
  const Prototype* prototype() const;
  const std::vector<std::string>& problems() const;
  /// True while its own file is being decoded: asking for it then means it includes itself.
  bool decoding() const { return decodeState_ == DecodeState::Running; }

 private:
  void Decode() const;

  std::string path_;
  std::string file_;
  // Held apart so that every user of templates need not compile the JSON library.
  std::shared_ptr<const nlohmann::json> root_;
  mutable std::unique_ptr<const Prototype> prototype_;
  mutable std::vector<std::string> problems_;
  enum class DecodeState { NotYet, Running, Done };
  mutable DecodeState decodeState_ = DecodeState::NotYet;
};

/// A scene: its own entities, then the layout of the map it names ("map": "maps/NAME.tmj"), in
/// one scope so that either may refer to the other. A map that cannot be read is reported and
/// the scene loads without it.
class SceneFile {
 public:
  static std::shared_ptr<const SceneFile> Load(const std::string& scene, std::string& error);
  /// A scene read from `text`, named `file` in messages.
  static std::shared_ptr<const SceneFile> Parse(const std::string& text, const std::string& file,
                                                std::string& error);
  /// Builds every entity of the scene and runs their creation hooks; problems go to the log.
  void Instantiate(World& world) const;
  /// Builds the scene without running any hook and returns every problem found.
  std::vector<std::string> Check(World& world) const;

  const std::string& file() const { return file_; }
  /// The map the scene names, or nullptr when it names none or it could not be read.
  const TiledMap* map() const { return map_.get(); }

 private:
  std::vector<Entity*> Build(World& world, std::vector<std::string>& errors) const;

  std::string file_;
  std::shared_ptr<const nlohmann::json> root_;
  std::shared_ptr<const TiledMap> map_;
  std::string mapError_;
};

/// Builds a template's tree without running hooks and returns every problem found.
std::vector<std::string> CheckTemplate(World& world, const Template& tmpl);
/// Builds the map at `relative` (inside the assets folder) on its own, without running hooks,
/// and returns every problem found.
std::vector<std::string> CheckMap(World& world, const std::string& relative);

}  // namespace engine
