#pragma once
// What a component builds from a template in one of its fields and then drives (a bullet, a
// missile, a splat) may lack the part it is driven through.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/core/World.h"

namespace engine {

/// The T on the root of `made`, an instance of `tmpl` named by `owner`'s field `field`. Without
/// one it is said once per world, template and part, not at every shot, and the caller goes on
/// without it. A T that is an interface names itself in `name`.
template <class T>
T* PartOf(Entity& made, const Template& tmpl, const Component& owner, const char* field,
          const char* name = T::StaticTypeName()) {
  if (T* part = made.GetComponent<T>()) return part;
  if (owner.world().FirstReport("part " + tmpl.path() + " " + name)) {
    Log::Error(owner.entity().Path() + ": " + owner.TypeName() + " field '" + field + "': \"" + tmpl.path() +
               "\" has no " + name + " on its root");
  }
  return nullptr;
}

}  // namespace engine
