#include "special/BalanceDoll.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(BalanceDoll);

void BalanceDoll::Require(Requirements& r) const { r.Need<Rigidbody2D>(); }

float LerpAngle(float from, float to, float t) { return from + DeltaAngle(from, to) * std::clamp(t, 0.0f, 1.0f); }

void BalanceDoll::OnStart() { rigidbody2D = GetComponent<Rigidbody2D>(); }

void BalanceDoll::OnUpdate() {
  Rigidbody2D* body = rigidbody2D.get();
  const float fraction = force * world().clock().deltaTime;
  // Placing a body wakes it, and with it all it touches: a limp limb, or one already there, is
  // left alone so that the ragdoll and a pile against it can come to rest.
  if (!body || fraction <= 0) return;
  const float current = body->rotation();
  const float next = LerpAngle(current, targetRotation, fraction);
  if (std::abs(DeltaAngle(current, next)) < kSettled) return;
  body->MoveRotation(next);
}

void BalanceDoll::Fields(FieldVisitor& v) {
  v("targetRotation", targetRotation);
  v("rigidbody2D", rigidbody2D);
  v("force", force);
}
