#pragma once
#include "engine/core/Component.h"
#include "engine/core/SceneFile.h"

/// The Guy's bullet: moved by physics, hurts only what is tagged "Destructible" or "CheckPoint",
/// passes the Guy, traps and untagged scenery, and explodes on everything else.
class BulletController : public engine::Component {
  RIFFRUN_COMPONENT(BulletController)
 public:
  engine::Asset<engine::Template> explosionEffect;

  /// Turns towards `velocity` (units per second) and hands it to the body.
  void Shoot(engine::Vec2 velocity);

  void OnTriggerBegin(engine::Entity& other) override { HandleCollision(other); }
  void OnCollisionBegin(const engine::Collision2D& collision) override {
    if (collision.other) HandleCollision(*collision.other);
  }
  void Fields(engine::FieldVisitor& v) override { v("explosionEffect", explosionEffect); }
  void Require(engine::Requirements& r) const override;

 private:
  void HandleCollision(engine::Entity& collisionObject);
  void Explode();
};
