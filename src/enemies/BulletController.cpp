/*
 * Launches a projectile and sorts what it meets by tag. Trigger and solid contacts share one
 * handler, which ignores the contact, deals a point of damage or sets off the explosion.
 */
#include "enemies/BulletController.h"

#include <cmath>

#include "enemies/IDamageReporter.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(BulletController);

void BulletController::Require(Requirements& r) const { r.Need<Rigidbody2D>(); }

namespace {
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kExplosionSeconds = 0.3f;
}  // namespace

void BulletController::Shoot(Vec2 velocity) {
  // Turns the sprite's x axis along the flight: a velocity of (0, 5) gives 90 degrees.
  transform().SetEulerAngles({0, 0, std::atan2(velocity.y, velocity.x) * kDegreesPerRadian});
  if (Rigidbody2D* body = GetComponent<Rigidbody2D>()) body->SetVelocity(velocity);
}

void BulletController::HandleCollision(Entity& collisionObject) {
  const std::string& tag = collisionObject.tag();
  if (tag == "Untagged" || tag.empty()) return;
  if (tag == "Destructible" || tag == "CheckPoint") {
    // A target with either tag but no receiver neither takes damage nor stops the bullet.
    if (IDamageReporter* receiver = IDamageReporter::ReceiverOf(collisionObject)) {
      receiver->TakeDamage(1);
      Explode();
    }
    return;
  }
  if (tag == "Player" || tag == "Trap") return;
  Explode();
}

void BulletController::Explode() {
  if (!explosionEffect) return;
  if (Entity* effect = world().Instantiate(*explosionEffect, transform().position())) {
    // The effect outlives the bullet by this delay.
    world().Destroy(*effect, kExplosionSeconds);
  }
  world().Destroy(entity());
}
