#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class World;

/// A node of the scene tree: a name, a tag, a physics layer, an active flag, a transform and an
/// ordered list of owned components.
class Entity final : public Object {
 public:
  explicit Entity(World& world, std::string name = "Entity");
  ~Entity() override;

  World& world() const { return world_; }
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  /// Physics layer, 0 to 31.
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Entity* parent() const { return parent_; }
  Entity& root();
  const std::vector<Entity*>& children() const { return children_; }
  /// Re-parents; with `keepWorld` the world position stays where it was. A persistent root that
  /// becomes a child joins its new parent's scene. Parenting under itself or one of its own
  /// descendants, or under an entity of another world, is refused with a log line.
  void SetParent(Entity* parent, bool keepWorld = true);
  /// Slash-separated path from the root ("Boss/Pivot").
  std::string Path() const;
  /// A descendant by slash-separated relative path, or nullptr.
  Entity* Find(std::string_view path);

  /// Survives scene loads; only root entities carry the flag.
  bool persistent() const;
  /// Runs while the world's time is frozen (a pause screen); only root entities carry the flag.
  bool runsWhileFrozen() const;

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  /// The first component of class T or derived (also an interface), in component order.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  /// Depth first, this entity first; inactive descendants only with `includeInactive`.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Entity* child : children_) {
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    for (Entity* child : children_) child->GetComponentsInChildren(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Entity* e = this; e; e = e->parent_) {
      if (T* t = e->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// Attaches a component created elsewhere (the scene loader) and runs its creation hooks when
  /// this entity is active.
  Component& Attach(std::unique_ptr<Component> component);
  /// Adds without running hooks; the loader runs them once the whole tree is wired.
  Component& AttachSilently(std::unique_ptr<Component> component);
  /// Room for `n` components in all, for a builder that knows how many are coming.
  void ReserveComponents(std::size_t n);

 private:
  friend class World;
  void RefreshActive(bool parentActive);
  void ReplaceParentSilently(Entity* parent);

  World& world_;
  std::size_t index_ = 0;  // position in the world's entity list
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool persistentRoot_ = false;
  bool runsWhileFrozenRoot_ = false;
  Entity* parent_ = nullptr;
  std::vector<Entity*> children_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
