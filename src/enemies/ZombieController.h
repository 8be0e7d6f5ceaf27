#pragma once
#include "enemies/EnemyBehaviour.h"

/// Stands its ground: nothing of its own beyond being hurt and killed; its body does the harm.
class ZombieController final : public EnemyBehaviour {
  RIFFRUN_COMPONENT(ZombieController)
 public:
  void OnEnemyAwake() override {}
  void OnEnemyUpdate() override {}
};
