/*
 * Sets up a sandbox object at start, with its ignored colliders and a random sprite, then passes
 * pointer presses on to the world's DragOnClick. isBeingDragged pairs each release with a press on
 * this same object.
 */
#include "special/PhysicsObject.h"

#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/SpriteRenderer.h"
#include "special/DragOnClick.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(PhysicsObject);

void PhysicsObject::OnStart() {
  if (Collider2D* own = GetComponent<Collider2D>()) {
    for (const Ref<Collider2D>& other : ignoreColliders) {
      if (Collider2D* c = other.get()) Physics2D::IgnoreCollision(*own, *c);
    }
  }
  if (useSpriteVariation && !variations.empty()) {
    // The pick is used as an index, so this relies on Range leaving out its upper bound: three
    // variations need 0, 1 or 2.
    const int pick = Random::Range(0, static_cast<int>(variations.size()));
    if (SpriteRenderer* renderer = GetComponent<SpriteRenderer>()) renderer->sprite = variations[static_cast<std::size_t>(pick)];
  }
}

void PhysicsObject::OnPointerDown() {
  if (DragOnClick* drag = DragOnClick::In(world())) drag->ConnectSpringJoint(*this);
  isBeingDragged = true;
}

void PhysicsObject::OnPointerUp() {
  // A pointer release without a press on this object leaves the shared spring alone.
  if (!isBeingDragged) return;
  // Let go for good, so a later release elsewhere cannot drop what another object holds.
  isBeingDragged = false;
  if (DragOnClick* drag = DragOnClick::In(world())) drag->ReleaseSpringJoint();
}

void PhysicsObject::Fields(FieldVisitor& v) {
  v("ObjectName", ObjectName);
  v("ignoreColliders", ignoreColliders);
  v("useSpriteVariation", useSpriteVariation);
  v("variations", variations);
  v("isBeingDragged", isBeingDragged);
}
