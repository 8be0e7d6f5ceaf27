#pragma once
// Entities and components are Objects: each holds a slot in one registry, and a Ref names the
// slot plus its generation, so a handle to a destroyed object reads as empty instead of dangling.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Assert.h"

namespace engine {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// Unique within a run of the program, never reused.
  int GetInstanceID() const { return instanceId_; }
  /// The slot and generation that a Ref holds.
  std::uint32_t registrySlot() const { return slot_; }
  std::uint32_t generation() const;
  /// True once Destroy was requested; the object goes at the end of the frame.
  bool isDestroying() const { return destroying_; }

 private:
  friend class World;
  int instanceId_;
  std::uint32_t slot_;
  bool destroying_ = false;
};

/// Slot table shared by every Object of the run.
class ObjectRegistry {
 public:
  static std::uint32_t Add(Object* object);
  static void Remove(std::uint32_t slot);
  static Object* Get(std::uint32_t slot, std::uint32_t generation);
  static std::uint32_t Generation(std::uint32_t slot);
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* object)  // NOLINT: implicit, so a raw pointer from one call can be stored as a handle
      : slot_(object ? object->registrySlot() : 0), generation_(object ? object->generation() : 0) {}
  Ref(T& object) : Ref(&object) {}  // NOLINT

  /// The object, or nullptr once it has been destroyed (or when the handle is empty).
  T* get() const {
    if (generation_ == 0) {
      return nullptr;
    }
    Object* object = ObjectRegistry::Get(slot_, generation_);
    // A handle is made from a T and its generation changes when the slot is reused, so the
    // object is a T whenever it is found.
    RIFFRUN_ASSERT(!object || dynamic_cast<T*>(object));
    return static_cast<T*>(object);
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const {
    return slot_ == other.slot_ && generation_ == other.generation_;
  }
  void reset() { slot_ = generation_ = 0; }

 private:
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace engine
