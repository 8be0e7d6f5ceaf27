/*
 * Records an entity tree as plain data and builds copies of it in a world. Record numbers the
 * entities depth first, then has each component's Fields write its values through a Recorder.
 * Build creates all entities and components first, then runs the same Fields through a Copier that
 * reads the values back. Values carry no field names, so both visitors must consume them in
 * exactly the same order and with the same types.
 */
#include "engine/core/Prototype.h"

#include <array>
#include <span>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace engine {
namespace {

using Target = Prototype::Target;
using Value = Prototype::Value;

/// Reads every field of a component into values; references become positions in the tree.
class Recorder final : public FieldVisitor {
 public:
  // Both references are kept, not copied, so the value list and the position map must outlive the
  // recorder.
  Recorder(std::vector<Value>& out, const std::unordered_map<const Object*, Target>& positions)
      : out_(out), positions_(positions) {}

  void Visit(std::string_view, bool& v) override { out_.emplace_back(v); }
  void Visit(std::string_view, int& v, const FieldRange&) override { out_.emplace_back(v); }
  void Visit(std::string_view, float& v, const FieldRange&) override { out_.emplace_back(v); }
  void Visit(std::string_view, std::string& v) override { out_.emplace_back(v); }
  void Visit(std::string_view, Vec2& v) override { out_.emplace_back(v); }
  void Visit(std::string_view, Vec3& v) override { out_.emplace_back(v); }
  void Visit(std::string_view, Color& v) override { out_.emplace_back(v); }
  void Visit(std::string_view, LayerMask& v) override { out_.emplace_back(v); }
  void VisitEnum(std::string_view, int& v, const EnumInfo&) override { out_.emplace_back(v); }
  void VisitAsset(std::string_view, AssetBase& asset) override {
    // The record owns its own clone, and copies of the record share it through the pointer.
    out_.emplace_back(std::shared_ptr<const AssetBase>(asset.Clone()));
  }
  void VisitRef(std::string_view, RefAccess& ref) override { out_.emplace_back(Position(ref.Target())); }
  void VisitList(std::string_view, ListAccess& list) override {
    // The size goes first so that Copier can resize before it reads elements: a list of three ints
    // takes four values, the count and then the ints.
    out_.emplace_back(list.Size());
    for (std::size_t i = 0; i < list.Size(); ++i) list.VisitElement(*this, i);
  }
  void VisitEvent(std::string_view, Event& event) override {
    // A whole event is one value. Only its bound calls are recorded; listeners added from code are
    // not carried into copies.
    std::vector<Prototype::Call> calls;
    for (const MethodCall& call : event.calls()) calls.push_back({Position(call.target.get()), call.method, call.arg});
    out_.emplace_back(std::move(calls));
  }
  // A struct adds no value of its own; its fields follow one another in the flat list, and Copier
  // reads them the same way.
  void VisitStruct(std::string_view, const std::function<void(FieldVisitor&)>& fields) override { fields(*this); }

 private:
  // Only the tree's own objects can be named; anything else reads as empty.
  Target Position(const Object* target) const {
    auto it = target ? positions_.find(target) : positions_.end();
    return it == positions_.end() ? Target{} : it->second;
  }

  std::vector<Value>& out_;
  const std::unordered_map<const Object*, Target>& positions_;
};

/// Writes recorded values into a fresh component of the same class, in the same order.
class Copier final : public FieldVisitor {
 public:
  Copier(const std::vector<Value>& in, std::span<Entity* const> tree, World& world)
      : in_(in), tree_(tree), world_(world) {}

  void Visit(std::string_view, bool& v) override { v = Next<bool>(); }
  void Visit(std::string_view, int& v, const FieldRange&) override { v = Next<int>(); }
  void Visit(std::string_view, float& v, const FieldRange&) override { v = Next<float>(); }
  void Visit(std::string_view, std::string& v) override { v = Next<std::string>(); }
  void Visit(std::string_view, Vec2& v) override { v = Next<Vec2>(); }
  void Visit(std::string_view, Vec3& v) override { v = Next<Vec3>(); }
  void Visit(std::string_view, Color& v) override { v = Next<Color>(); }
  void Visit(std::string_view, LayerMask& v) override { v = Next<LayerMask>(); }
  void VisitEnum(std::string_view, int& v, const EnumInfo&) override { v = Next<int>(); }
  void VisitAsset(std::string_view, AssetBase& asset) override {
    asset.CopyFrom(*Next<std::shared_ptr<const AssetBase>>(), world_);
  }
  void VisitRef(std::string_view, RefAccess& ref) override {
    // A negative index means empty, which also clears any reference the fresh component set by
    // default.
    const Target& t = Next<Target>();
    if (ref.IsEntityRef()) ref.SetEntity(t.entity < 0 ? nullptr : tree_[t.entity]);
    else ref.SetComponent(ComponentAt(t));
  }
  void VisitList(std::string_view, ListAccess& list) override {
    const std::size_t n = Next<std::size_t>();
    list.Resize(n);
    for (std::size_t i = 0; i < n; ++i) list.VisitElement(*this, i);
  }
  void VisitEvent(std::string_view, Event& event) override {
    // Drop calls the new component may already hold, so that it ends up with just the recorded
    // ones.
    event.calls().clear();
    for (const Prototype::Call& call : Next<std::vector<Prototype::Call>>()) {
      event.Add(MethodCall{Ref<Component>(ComponentAt(call.target)), call.method, call.arg});
    }
  }
  void VisitStruct(std::string_view, const std::function<void(FieldVisitor&)>& fields) override { fields(*this); }

 private:
  // Hands out the next value and moves the cursor on. T must be the exact type Recorder stored,
  // for example std::size_t for a list size, or std::get throws.
  template <class T>
  const T& Next() {
    // The same class visits its fields in the same order every time.
    RIFFRUN_ASSERT(next_ < in_.size() && std::holds_alternative<T>(in_[next_]));
    return std::get<T>(in_[next_++]);
  }
  Component* ComponentAt(const Target& t) const {
    if (t.entity < 0 || t.component < 0) return nullptr;
    // The index is valid because Build attaches components in recorded order; changing that order
    // would make references land on the wrong component.
    return tree_[t.entity]->components()[t.component].get();
  }

  const std::vector<Value>& in_;
  std::size_t next_ = 0;
  std::span<Entity* const> tree_;
  World& world_;
};

// Puts each parent ahead of its children, with the root at index 0. Build relies on this to find a
// parent already created.
void DepthFirst(Entity& e, std::vector<Entity*>& out) {
  out.push_back(&e);
  for (Entity* child : e.children()) DepthFirst(*child, out);
}

}  // namespace

Prototype Prototype::Record(Entity& root) {
  std::vector<Entity*> tree;
  DepthFirst(root, tree);
  // Filled for the whole tree before any field is read, since a component may refer to an entity
  // or component that comes later. Component index -1 marks the entity itself.
  std::unordered_map<const Object*, Target> positions;
  for (std::size_t i = 0; i < tree.size(); ++i) {
    positions[tree[i]] = {static_cast<int>(i), -1};
    const auto& components = tree[i]->components();
    for (std::size_t j = 0; j < components.size(); ++j) {
      positions[components[j].get()] = {static_cast<int>(i), static_cast<int>(j)};
    }
  }
  Prototype p;
  for (Entity* e : tree) {
    const Transform& t = e->transform();
    // The root is stored without a parent even if it has one, so that Build can hang the copy
    // wherever the caller asks. For a root, its child and a grandchild the stored parents are -1,
    // 0 and 1.
    const Entity* parent = e == &root ? nullptr : e->parent();
    EntityRecord& r = p.entities_.emplace_back(EntityRecord{
        e->name(), e->tag(), e->layer(), e->activeSelf(), t.localPosition(), t.localEulerAngles(),
        t.localScale(), parent ? positions.at(parent).entity : -1, {}});
    for (const auto& c : e->components()) {
      ComponentRecord& cr = r.components.emplace_back(ComponentRecord{TypeRegistry::Find(c->TypeName()), c->enabled(), {}});
      // Writes straight into the record just added, which stays in place because nothing else
      // joins r.components until Fields returns.
      Recorder recorder(cr.values, positions);
      c->Fields(recorder);
    }
  }
  return p;
}

Entity& Prototype::Build(World& world, Entity* parent) const {
  // Most templates are a handful of entities, and a bullet or a burst is built many times a
  // second: their tree needs no allocation of its own.
  std::array<Entity*, 16> few;
  std::vector<Entity*> many;
  // Up to 16 entities use the array; a 17th moves the whole tree to the vector. The span below
  // covers exactly one element per record, so unused array entries are never read.
  if (entities_.size() > few.size()) many.resize(entities_.size());
  const std::span<Entity*> tree =
      many.empty() ? std::span<Entity*>(few).first(entities_.size()) : std::span<Entity*>(many);
  for (std::size_t i = 0; i < entities_.size(); ++i) {
    const EntityRecord& r = entities_[i];
    // Only the root record has a negative parent; the others find theirs in tree, filled by an
    // earlier turn of this loop.
    Entity& e = world.CreateEntity(r.name, r.parent < 0 ? parent : tree[r.parent]);
    e.SetTag(r.tag);
    e.SetLayer(r.layer);
    e.transform().SetLocalPosition(r.position);
    e.transform().SetLocalEulerAngles(r.euler);
    e.transform().SetLocalScale(r.scale);
    e.ReserveComponents(r.components.size());
    for (const ComponentRecord& cr : r.components) {
      Component& c = e.AttachSilently(cr.type->create());
      c.SetEnabled(cr.enabled);
    }
    tree[i] = &e;
  }
  // Values once every object exists, so that a reference may name a later sibling.
  for (std::size_t i = 0; i < entities_.size(); ++i) {
    const auto& components = tree[i]->components();
    for (std::size_t j = 0; j < components.size(); ++j) {
      // Each component gets its own Copier, so reading starts at the first value of its own
      // record. Position j must name the same component here as in Record.
      Copier copier(entities_[i].components[j].values, tree, world);
      components[j]->Fields(copier);
    }
  }
  for (std::size_t i = 0; i < entities_.size(); ++i) {
    // Switched off only after every component has its values, so nothing SetActive does can meet a
    // half-filled tree.
    if (!entities_[i].active) tree[i]->SetActive(false);
  }
  // Record stores at least the root, so there is a first element, and it is the root's copy.
  return *tree.front();
}

}  // namespace engine
