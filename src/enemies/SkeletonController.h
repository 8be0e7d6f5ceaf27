#pragma once
#include "enemies/EnemyBehaviour.h"

namespace Skeleton {

/// Patrols its ledge from the moment it wakes until it dies.
class SkeletonController final : public EnemyBehaviour {
  RIFFRUN_COMPONENT(SkeletonController)
 public:
  void OnEnemyAwake() override { ExecuteDefaultState(); }
  void OnEnemyUpdate() override {}
};

}  // namespace Skeleton
