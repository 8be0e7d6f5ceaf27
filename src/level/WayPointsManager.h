#pragma once
#include "engine/core/Component.h"

/// One mover's way along a path, kept by the mover: movers sharing a path each go at their own pace.
struct WayPointProgress {
  /// Child number of the next point to hand out.
  int indexPoint = 0;
  /// The mover is back at the first point after a full lap.
  bool closeLoop = false;
  /// The path wrapped around and the lap is not yet confirmed.
  bool waitLoop = false;

  void Restart() { *this = {}; }
  bool LoopClosed() const { return closeLoop; }
  bool IsFirstPoint() const { return indexPoint == 0; }
};

/// A path whose points are this entity's children, in child order, read where they are when
/// handed out. It tells a mover when it has gone once around.
class WayPointsManager : public engine::Component {
  RIFFRUN_COMPONENT(WayPointsManager)
 public:
  /// Advances `progress` only. (0, 0) for a path with no points.
  engine::Vec2 GetNextPoint(WayPointProgress& progress) const;
  engine::Vec2 GetRandomPoint() const;

  void OnCreate() override;

 private:
  engine::Vec2 PointAt(int child) const;
};
