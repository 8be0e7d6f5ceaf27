#pragma once
// The single-instance services (the manager, the scene helper, the screens) are reached through
// static accessors that find the live instance or make one from its template.
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace service {

/// A live component of class T in the loaded scenes, or the one of a fresh instance of the
/// template at `templatePath`. The entity is marked persistent across scenes.
template <class T>
T* FindOrCreate(const char* templatePath) {
  engine::World* current = engine::World::Current();
  if (!current) {
    engine::Log::Error(std::string(T::StaticTypeName()) + " asked for with no world");
    return nullptr;
  }
  engine::World& world = *current;
  T* found = world.FindObjectOfType<T>();
  if (!found) {
    if (engine::Entity* e = world.Instantiate(templatePath)) found = e->GetComponent<T>();
    if (!found) {
      engine::Log::Error(std::string("template \"") + templatePath + "\" has no " + T::StaticTypeName());
      return nullptr;
    }
  }
  world.DontDestroyOnLoad(found->entity());
  return found;
}

/// The registered instance while it lives; otherwise found or made as above and registered.
template <class T>
T* Registered(engine::Ref<T>& registered, const char* templatePath) {
  if (T* live = registered.get(); live && !live->isDestroying()) return live;
  registered = FindOrCreate<T>(templatePath);
  return registered.get();
}

}  // namespace service
