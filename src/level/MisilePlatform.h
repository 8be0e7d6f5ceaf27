#pragma once
#include "engine/core/Component.h"
#include "game/ISceneStateReporter.h"

/// A launcher's missile that flies along a set velocity and can be ridden: shortly after the Guy
/// lands on it, it turns nose down and dives with him, once.
class MisilePlatform : public engine::Component, public ISceneStateReporter {
  RIFFRUN_COMPONENT(MisilePlatform)
 public:
  /// World units per second; its length is the speed.
  engine::Vec2 direction{0, 0};
  bool fall = false;

  void SetDirection(engine::Vec2 newDirection) { direction = newDirection; }

  void OnUpdate() override;
  void OnCollisionBegin(const engine::Collision2D& collision) override;
  void OnCollisionEnd(const engine::Collision2D& collision) override;
  void OnStartLoadNewLevel() override;
  void OnLoadNewLevel() override {}
  void OnDisable() override;
  void Fields(engine::FieldVisitor& v) override;
  void Require(engine::Requirements& r) const override;

 private:
  engine::Sequence Dive();
  /// The middle of the top of its box as it is now turned (its position without a box).
  engine::Vec3 UpperEnd() const;
};
