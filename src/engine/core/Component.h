#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Sequence.h"

namespace engine {

/// What a solid contact reports to both entities' components.
struct Collision2D {
  Entity* other = nullptr;  ///< the entity whose collider was touched
  Vec2 point{0, 0};         ///< a world point of the contact
  Vec2 normal{0, 0};        ///< from the other collider towards this one
  Vec2 relativeVelocity{0, 0};
};

/// What a component needs beside it on its own entity, declared once (`r.Need<Rigidbody2D>()`)
/// and checked when a scene or template is built, so that a missing sibling is said with the
/// entity and the file instead of leaving the component doing nothing.
class Requirements {
 public:
  explicit Requirements(const Entity& entity) : entity_(entity) {}
  template <class T>
  void Need() {
    Need<T>(T::StaticTypeName());
  }
  /// For a base class, which has no registered name of its own.
  template <class T>
  void Need(const char* name) {
    if (!entity_.GetComponent<T>()) missing_.emplace_back(name);
  }
  const std::vector<std::string>& missing() const { return missing_; }

 private:
  const Entity& entity_;
  std::vector<std::string> missing_;
};

/// A behaviour attached to an entity. Every hook is a no-op unless overridden.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  Entity& entity() const { return *entity_; }
  Transform& transform() const { return entity_->transform(); }
  World& world() const { return entity_->world(); }
  virtual const char* TypeName() const = 0;

  /// Disabled components get no frame hooks; their sequences keep running.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled and on an active entity.
  bool isActiveAndEnabled() const { return enabled_ && entity_->activeInHierarchy(); }

  template <class T>
  T* GetComponent() const {
    return entity_->GetComponent<T>();
  }

  /// Runs `sequence` now up to its first wait; it then resumes once per frame.
  SequenceHandle StartSequence(Sequence sequence);
  /// Ends this component's own sequences only.
  void StopAllSequences();

  /// Declares the fields that scene files set and the dump shows.
  virtual void Fields(FieldVisitor&) {}
  /// Declares the components this one cannot work without on its entity.
  virtual void Require(Requirements&) const {}

  // Lifecycle, in the order the world calls them.
  virtual void OnCreate() {}   ///< once, when created on an active entity or at first activation
  virtual void OnEnable() {}   ///< after OnCreate, and whenever it becomes active and enabled
  virtual void OnStart() {}    ///< once, before its first OnUpdate
  virtual void OnFixedUpdate() {}
  virtual void OnUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Physics contacts, delivered after the step to components of both entities.
  virtual void OnTriggerBegin(Entity& /*other*/) {}
  virtual void OnTriggerEnd(Entity& /*other*/) {}
  virtual void OnCollisionBegin(const Collision2D& /*collision*/) {}
  virtual void OnCollisionEnd(const Collision2D& /*collision*/) {}
  /// A particle of this entity's particle system hit `other` at `point`.
  virtual void OnParticleHit(Entity& /*other*/, Vec2 /*point*/) {}

  /// A renderer on this entity left the view of every camera.
  virtual void OnBecameInvisible() {}
  virtual void OnBecameVisible() {}
  /// The pointer (mouse or touch) went down or up over this entity's collider.
  virtual void OnPointerDown() {}
  virtual void OnPointerUp() {}

 protected:
  /// Runs once the component has its entity, before any hook: a class that keeps a list of
  /// its own (World::Live) joins it here.
  virtual void JoinLists() {}

 private:
  friend class Entity;
  friend class World;
  Entity* entity_ = nullptr;
  std::size_t index_ = SIZE_MAX;  // position in the world's component list, once registered
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;
};

}  // namespace engine
