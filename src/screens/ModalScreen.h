#pragma once
// The screens that open over the game and close themselves (the pause panel, the settings, the
// controls): one instance at a time, made from a template, taking Cancel, and running while a
// paused level stands still.
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "game/ServiceAccess.h"

namespace modal {

/// The open screen of class T registered in the current world, or nullptr.
template <class T>
T* Live() {
  engine::World* world = engine::World::Current();
  T* open = world ? service::Handle<T>(*world).get() : nullptr;
  return open && !open->isDestroying() ? open : nullptr;
}

/// A new screen from the template at `path`; nullptr (logged) when it cannot be made.
template <class T>
T* Instantiate(const char* path) {
  engine::World* world = engine::World::Current();
  if (!world) return nullptr;
  engine::Entity* e = world->Instantiate(path);
  T* screen = e ? e->GetComponent<T>() : nullptr;
  if (!screen) {
    engine::Log::Error(std::string("template \"") + path + "\" has no " + T::StaticTypeName());
    if (e) world->Destroy(*e);
  }
  return screen;
}

/// Registers `screen`, lets it run while the world is frozen and has Cancel call `onCancel`.
template <class T>
void Register(T& screen, void (T::*onCancel)()) {
  service::Handle<T>(screen.world()) = engine::Ref<T>(&screen);
  screen.world().RunWhileFrozen(screen.entity());
  if (auto* canvas = screen.template GetComponent<engine::Canvas>()) {
    engine::Ref<T> self(&screen);
    canvas->onCancel = [self, onCancel] {
      if (T* live = self.get()) (live->*onCancel)();
    };
  }
}

}  // namespace modal
