#include "level/CarrierLifetime.h"

#include "engine/core/World.h"
#include "level/Carrying.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(CarrierLifetime);

void CarrierLifetime::OnCreate() { StartSequence(Expire()); }

Sequence CarrierLifetime::Expire() {
  co_await Wait(lifetime);
  SetDownRiders(entity());
  if (endEffect) {
    if (Entity* effect = world().Instantiate(*endEffect, transform().position())) world().Destroy(*effect, effectDuration);
  }
  world().Destroy(entity());
}

void CarrierLifetime::Fields(FieldVisitor& v) {
  v("lifetime", lifetime, FieldRange::AtLeast(0));
  v("endEffect", endEffect);
  v("effectDuration", effectDuration, FieldRange::AtLeast(0));
}
