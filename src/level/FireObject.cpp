#include "level/FireObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(FireObject);

namespace {
// Ten steps of 0.1 leave about 1e-8 of a unit scale behind; that is gone, not one step more.
constexpr float kGone = 1e-5f;
}  // namespace

void FireObject::OnCreate() {
  if (speedSize <= 0) {
    Log::Error("FireObject on '" + entity().Path() + "': field 'speedSize' must be greater than 0; the fire goes out at once after burning");
  }
  StartSequence(StartDestruction());
}

Sequence FireObject::StartDestruction() {
  co_await Wait(aliveDuration);
  for (;;) {
    Vec3 scale = transform().localScale();
    if (scale.y <= kGone || speedSize <= 0) {
      world().Destroy(entity());
      co_return;
    }
    // Never below zero: a negative height would draw the flames upside down for a frame.
    scale.y = std::max(0.0f, scale.y - speedSize);
    if (scale.y <= kGone) {
      // Flat fire burns nothing; a collider of no height is no shape at all.
      for (Collider2D* c : entity().GetComponents<Collider2D>()) c->SetEnabled(false);
    }
    transform().SetLocalScale(scale);
    // Counted in steps, not seconds: the shrink lasts longer at a lower frame rate.
    co_await Wait(world().clock().deltaTime);
  }
}

void FireObject::Fields(FieldVisitor& v) {
  v("aliveDuration", aliveDuration, FieldRange::AtLeast(0));
  v("speedSize", speedSize);
}
