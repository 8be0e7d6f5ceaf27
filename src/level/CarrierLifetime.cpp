/*
 * Ends a carrier from either of two triggers: the Expire timer started on creation, or the nose
 * check made in each late update. Both go through End, which does its work once.
 */
#include "level/CarrierLifetime.h"

#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "level/Carrying.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(CarrierLifetime);

void CarrierLifetime::OnCreate() { StartSequence(Expire()); }

// After the movers of the frame, so it bursts where it is drawn.
void CarrierLifetime::OnLateUpdate() {
  if (ended_ || burstOn.value == 0) return;
  if (Physics2D::OverlapPoint(Nose(), burstOn, false)) End();
}

Sequence CarrierLifetime::Expire() {
  co_await Wait(lifetime);
  End();
}

void CarrierLifetime::End() {
  // The timer and the nose check can both get here before the entity is gone; the flag prevents a
  // second effect.
  if (ended_) return;
  ended_ = true;
  SetDownRiders(entity());
  if (endEffect) {
    if (Entity* effect = world().Instantiate(*endEffect, transform().position())) world().Destroy(*effect, effectDuration);
  }
  world().Destroy(entity());
}

Vec2 CarrierLifetime::Nose() const {
  const BoxCollider2D* box = GetComponent<BoxCollider2D>();
  // A box of size (2, 1) with no offset gives (1, 0) locally; TransformPoint then applies the
  // missile's turn and scale.
  const Vec2 local = box ? box->offset + Vec2(box->size.x * 0.5f, 0) : Vec2(0, 0);
  const Vec3 nose = transform().TransformPoint({local, 0});
  return {nose.x, nose.y};
}

void CarrierLifetime::Fields(FieldVisitor& v) {
  v("lifetime", lifetime, FieldRange::AtLeast(0));
  v("burstOn", burstOn);
  v("endEffect", endEffect);
  v("effectDuration", effectDuration, FieldRange::AtLeast(0));
}
