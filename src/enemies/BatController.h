#pragma once
#include "enemies/EnemyBehaviour.h"

namespace Bat {

/// Chases the Guy from the moment it wakes until it dies.
class BatController final : public EnemyBehaviour {
  RIFFRUN_COMPONENT(BatController)
 public:
  void OnEnemyAwake() override { ExecuteDefaultState(); }
  void OnEnemyUpdate() override {}
};

}  // namespace Bat
