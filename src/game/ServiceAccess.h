#pragma once
// The single-instance services (the manager, the scene helper, the screens) are reached through
// static accessors that find the live instance or make one from its template.
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace service {

/// T from a fresh instance of the template at `templatePath`, or a stand-in on what it did build
/// (see FindOrCreate). Each fault is logged once per world.
template <class T>
T& Make(engine::World& world, const char* templatePath) {
  // A part of a template without T that asks for T while it is built gets the stand-in at
  // once, instead of building the template again and again.
  static bool building = false;
  engine::Entity* made = nullptr;
  if (!building) {
    building = true;
    made = world.Instantiate(templatePath);
    building = false;
  }
  T* found = made ? made->GetComponent<T>() : nullptr;
  if (!found) found = world.FindObjectOfType<T>();  // the stand-in a part asked for meanwhile
  if (!found) {
    if (world.FirstReport(std::string("service ") + templatePath)) {
      engine::Log::Error(std::string("template \"") + templatePath + "\" gives no " + T::StaticTypeName() +
                         "; one with default settings stands in");
    }
    found = &(made ? *made : world.CreateEntity(T::StaticTypeName())).template AddComponent<T>();
  }
  if (&found->entity() == made && !made->activeSelf()) {
    // Out of sight of the search it would be made again at every lookup.
    if (world.FirstReport(std::string("inactive ") + templatePath)) {
      engine::Log::Error(std::string("template \"") + templatePath + "\" is inactive; the service is switched on");
    }
    made->SetActive(true);
  }
  return *found;
}

/// A live component of class T in the loaded scenes, or the one of a fresh instance of the
/// template at `templatePath`. The entity is marked persistent across scenes. Within a world it
/// is never null, so callers use it as it comes: a template that gives no T (missing, broken, or
/// without the component) is logged once and a T with its default settings stands in, added to
/// whatever the template did build, as any component whose fields failed to load keeps its
/// defaults. Null only when there is no world at all.
template <class T>
T* FindOrCreate(const char* templatePath) {
  engine::World* current = engine::World::Current();
  if (!current) {
    engine::Log::Error(std::string(T::StaticTypeName()) + " asked for with no world");
    return nullptr;
  }
  engine::World& world = *current;
  T* found = world.FindObjectOfType<T>();
  if (!found) found = &Make<T>(world, templatePath);
  world.DontDestroyOnLoad(found->entity());
  return found;
}

/// The handle `world` keeps of its registered instance of T: one world's instance never
/// answers for another's.
template <class T>
engine::Ref<T>& Handle(engine::World& world) {
  return world.State<engine::Ref<T>>();
}

/// The current world's registered instance while it lives; otherwise found or made as above
/// and registered.
template <class T>
T* Registered(const char* templatePath) {
  engine::World* world = engine::World::Current();
  if (!world) return FindOrCreate<T>(templatePath);  // which reports it
  engine::Ref<T>& registered = Handle<T>(*world);
  if (T* live = registered.get(); live && !live->isDestroying()) return live;
  registered = FindOrCreate<T>(templatePath);
  return registered.get();
}

}  // namespace service
