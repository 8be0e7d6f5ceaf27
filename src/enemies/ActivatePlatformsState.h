#pragma once
#include <vector>

#include "enemies/EnemyState.h"

class FollowWayPoints;

/// Starts two platforms of its list, drawn at random (possibly the same one twice), along their
/// waypoints, then finishes after the exit time.
class ActivatePlatformsState : public EnemyState {
  RIFFRUN_COMPONENT(ActivatePlatformsState)
 public:
  std::vector<engine::Ref<FollowWayPoints>> platforms;

  void OnEnterState() override;
  /// The platforms go on by themselves, and an exit already under way still reports.
  void OnExitState() override {}
  void Fields(engine::FieldVisitor& v) override;

 private:
  void ActivateRandomPlatform();
  engine::Sequence Exit();
};
