#pragma once
#include <string>

#include "engine/core/Component.h"

/// Keeps the entity tagged `targetTag` in view: the rig glides after it with critically damped
/// smoothing and stays inside the level's bounds. The main camera sits under the rig, so its own
/// shake works on top.
class CameraFollow : public engine::Component {
  RIFFRUN_COMPONENT(CameraFollow)
 public:
  std::string targetTag = "Player";
  /// Where the rig stands relative to the target, in units.
  engine::Vec2 offset{0, 2};
  /// Seconds the smoothing takes to catch up.
  float smoothTime = 0.15f;
  /// The lowest and highest rig position, in units.
  engine::Vec2 boundsMin{-1000, -1000};
  engine::Vec2 boundsMax{1000, 1000};

  void OnStart() override;
  void OnLateUpdate() override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Vec2 Goal(const engine::Entity& target) const;
  engine::Vec3 velocity_{0, 0, 0};
};
