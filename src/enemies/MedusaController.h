#pragma once
#include "enemies/EnemyBehaviour.h"

/// Flies straight ahead on a wave counted from the head's creation: the heads of a level, made
/// with it, swing together whenever they wake, and a level plays the same whenever it is loaded.
class MedusaController final : public EnemyBehaviour {
  RIFFRUN_COMPONENT(MedusaController)
 public:
  /// Units per second along its facing.
  float moveSpeed = 12;
  /// Radians of wave per second of game time.
  float waveSpeed = 12;
  /// Peak vertical speed, units per second; the swing is 2 * amplitude / waveSpeed from top to bottom.
  float amplitude = 0;

  void OnAwakeObject() override;
  void OnEnemyAwake() override {}
  void OnEnemyUpdate() override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  double createdAt_ = 0;
};
