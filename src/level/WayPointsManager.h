#pragma once
#include "engine/core/Component.h"

/// A path whose points are this entity's children, in child order, read where they are when
/// handed out. It tells a mover when it has gone once around.
class WayPointsManager : public engine::Component {
  RIFFRUN_COMPONENT(WayPointsManager)
 public:
  /// Child number of the next point to hand out.
  int indexPoint = 0;
  /// A mover is back at the first point after a full lap.
  bool closeLoop = false;
  /// The path wrapped around and the lap is not yet confirmed.
  bool waitLoop = false;

  /// Shared by every mover on the path: each call advances it. (0, 0) for a path with no points.
  engine::Vec2 GetNextPoint();
  void Restart();
  bool LoopClosed() const { return closeLoop; }
  bool IsFirstPoint() const { return indexPoint == 0; }
  engine::Vec2 GetRandomPoint() const;

  void OnCreate() override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Vec2 PointAt(int child) const;
};
