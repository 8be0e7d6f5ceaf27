#pragma once
#include <string>

#include "engine/core/Component.h"

/// Hurts whatever it touches when the touched entity carries `targetTag`: once per contact that
/// begins, trigger or solid.
class DamageDeliver : public engine::Component {
  RIFFRUN_COMPONENT(DamageDeliver)
 public:
  /// Compared exactly, case included.
  std::string targetTag = "Player";
  int damagePoints = 1;

  void OnTriggerBegin(engine::Entity& other) override { ApplyDamage(other); }
  void OnCollisionBegin(const engine::Collision2D& collision) override {
    if (collision.other) ApplyDamage(*collision.other);
  }
  void Fields(engine::FieldVisitor& v) override;

 private:
  void ApplyDamage(engine::Entity& target) const;
};
