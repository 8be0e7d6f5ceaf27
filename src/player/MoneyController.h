#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {
class Rigidbody2D;
}

/// A floating coin that a limb of the ragdoll player picks up. It bobs from the moment it is made,
/// so a level's coins swing the same whenever the level is played.
class MoneyController : public engine::Component {
  RIFFRUN_COMPONENT(MoneyController)
 public:
  engine::Asset<engine::AudioClip> moneySound;
  engine::Ref<engine::Rigidbody2D> rb;
  /// Picked up already: a second limb in the same frame gets nothing.
  bool giveMoney = false;

  /// Collects the coin when `go` is a limb of the ragdoll player.
  void GiveMoney(engine::Entity& go);

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnTriggerBegin(engine::Entity& other) override { GiveMoney(other); }
  void OnCollisionBegin(const engine::Collision2D& collision) override;
  void Fields(engine::FieldVisitor& v) override;
  void Require(engine::Requirements& r) const override;

 private:
  double createdAt_ = 0;
};
