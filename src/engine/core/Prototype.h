#pragma once
// A template decoded once: its entity tree with every field value already read, so that an
// instance is a copy of plain values instead of a second reading of the file.
#include <cstddef>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Methods.h"
#include "engine/core/Reflection.h"

namespace engine {

class Entity;
class World;

class Prototype {
 public:
  /// Records the tree under `root` (built, hooks not run) as it stands.
  static Prototype Record(Entity& root);

  /// Builds a copy under `parent` (or as a root); no hook runs. References between the copy's
  /// own objects point into the copy.
  Entity& Build(World& world, Entity* parent) const;

  std::size_t entityCount() const { return entities_.size(); }

  /// An object of the tree by position: entity `entity` (depth first), and its component
  /// `component`, or the entity itself for -1. An empty reference has entity -1.
  struct Target {
    int entity = -1;
    int component = -1;
  };
  struct Call {
    Target target;
    std::string method;
    MethodArg arg;
  };
  /// One visited field in visiting order; a list is its length followed by its elements.
  using Value = std::variant<bool, int, float, std::string, Vec2, Vec3, Color, LayerMask,
                             std::shared_ptr<const AssetBase>, Target, std::size_t, std::vector<Call>>;

 private:
  struct ComponentRecord {
    const TypeInfo* type;
    bool enabled;
    std::vector<Value> values;
  };
  struct EntityRecord {
    std::string name;
    std::string tag;
    int layer;
    bool active;
    Vec3 position, euler, scale;
    int parent;  // -1 for the root
    std::vector<ComponentRecord> components;
  };
  std::vector<EntityRecord> entities_;  // depth first: a parent before its children
};

}  // namespace engine
