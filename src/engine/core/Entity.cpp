/*
 * Keeps the scene tree consistent: parent and child links, the cached active state and the
 * components each entity owns. A change of the active flag or of the parent ends in RefreshActive,
 * which updates the cached state down the tree and tells the world about each entity whose state
 * flipped. The silent variants only change the links or lists and leave hooks to the caller.
 */
#include "engine/core/Entity.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

Entity::Entity(World& world, std::string name)
    : world_(world), name_(std::move(name)), transform_(*this) {}

Entity::~Entity() = default;

Entity& Entity::root() {
  Entity* e = this;
  while (e->parent_) e = e->parent_;
  return *e;
}

// The flag is read from the root, so a child answers for its whole tree whatever its own copy
// holds.
bool Entity::runsWhileFrozen() const {
  const Entity* e = this;
  while (e->parent_) e = e->parent_;
  return e->runsWhileFrozenRoot_;
}

bool Entity::persistent() const {
  const Entity* e = this;
  while (e->parent_) e = e->parent_;
  return e->persistentRoot_;
}

void Entity::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void Entity::RefreshActive(bool parentActive) {
  const bool now = parentActive && activeSelf_;
  // An unchanged state ends the walk here. With an inactive parent, switching a child on leaves
  // its hierarchy state false, so nothing below it needs a visit.
  if (now == activeInHierarchy_) return;
  // Stored before the world is told, so a hook that asks for the state, or calls SetActive again,
  // works from the new value.
  activeInHierarchy_ = now;
  if (now) {
    world_.OnActivated(*this);
  } else {
    world_.OnDeactivated(*this);
  }
  if (children_.empty()) return;
  // A hook may add or take children meanwhile: each child there at the start follows once, if
  // it is still one, and follows the state this entity is in by then.
  const std::vector<Entity*> children = children_;
  for (Entity* child : children) {
    if (child->parent_ == this) child->RefreshActive(activeInHierarchy_);
  }
}

// Changes both sides of the link but neither checks for cycles nor refreshes the active state;
// SetParent does both around this call.
void Entity::ReplaceParentSilently(Entity* parent) {
  RIFFRUN_ASSERT(parent != this);
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
}

void Entity::SetParent(Entity* parent, bool keepWorld) {
  if (parent == parent_) return;
  if (parent && &parent->world_ != &world_) {
    Log::Error("cannot parent " + Path() + " under " + parent->Path() + ": it belongs to another world");
    return;
  }
  for (const Entity* e = parent; e; e = e->parent_) {
    if (e == this) {
      Log::Error("cannot parent " + Path() + " under " + parent->Path() + ": that would make a cycle");
      return;
    }
  }
  // Read before the link changes, because the world pose depends on the chain of parents.
  const Vec3 worldPos = transform_.position();
  const Vec3 worldEuler = transform_.eulerAngles();
  ReplaceParentSilently(parent);
  if (parent) persistentRoot_ = false;
  if (keepWorld) {
    transform_.SetPosition(worldPos);
    transform_.SetEulerAngles(worldEuler);
  }
  RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

std::string Entity::Path() const {
  return parent_ ? parent_->Path() + "/" + name_ : name_;
}

// Walks one name per step: "Boss/Pivot" takes the first child "Boss", then its first child
// "Pivot". It does not go back to try a later sibling of the same name, and an empty path returns
// this entity.
Entity* Entity::Find(std::string_view path) {
  Entity* e = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    Entity* next = nullptr;
    for (Entity* child : e->children_) {
      if (child->name_ == head) {
        next = child;
        break;
      }
    }
    if (!next) return nullptr;
    e = next;
  }
  return e;
}

void Entity::ReserveComponents(std::size_t n) { components_.reserve(n); }

Component& Entity::AttachSilently(std::unique_ptr<Component> component) {
  // The owner must be set before JoinLists, which may already use the entity or its world.
  component->entity_ = this;
  components_.push_back(std::move(component));
  components_.back()->JoinLists();
  return *components_.back();
}

Component& Entity::Attach(std::unique_ptr<Component> component) {
  Component& c = AttachSilently(std::move(component));
  world_.OnAttached(c);
  return c;
}

}  // namespace engine
