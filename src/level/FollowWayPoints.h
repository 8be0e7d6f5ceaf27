#pragma once
#include "engine/core/Component.h"
#include "level/WayPointsManager.h"

/// Moves its entity from waypoint to waypoint at a constant speed, pausing at each. It either
/// starts by itself and loops forever, or waits for Activate() and stops after one lap.
class FollowWayPoints : public engine::Component {
  RIFFRUN_COMPONENT(FollowWayPoints)
 public:
  bool activateExternaly = false;
  float activationDelay = 0;
  float delayBetwenPoints = 0;
  /// Units per second.
  float speed = 1;
  engine::Ref<WayPointsManager> wayPointsManager;
  /// World x and y of the waypoint being approached.
  engine::Vec2 currentPosition{0, 0};
  bool active = false;
  WayPointProgress progress;

  /// Heads for the path's next point at once, even when already on the way to another.
  void Activate();
  engine::Sequence StartActivation();
  engine::Sequence StartDelay();

  void OnCreate() override;
  void OnUpdate() override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  void TakeNextPoint();
};
