#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/SceneFile.h"
#include "engine/core/LiveList.h"
#include "enemies/InvisibleReport.h"

/// An enemy projectile: flies by itself in world space, lives a limited time or until it leaves
/// the screen, and explodes when its time is up.
class ProjectileBehaviour : public engine::Component, public InvisibleReport {
 public:
  /// Seconds; zero or less lives until it leaves the screen.
  float aliveDuration = -1;

  /// Another lifetime, raced against any running one; zero or less changes nothing.
  void SetAliveDuration(float duration);
  /// Turns towards `velocity` (units per second) and flies with it.
  void Shoot(engine::Vec2 velocity);
  void OnInvisible() override;
  virtual void OnAwakeProjectile() = 0;
  /// Enemy projectiles of every kind on the active entities of `world`.
  static int LiveCount(engine::World& world);

  void OnCreate() override;
  void OnUpdate() override;
  void Fields(engine::FieldVisitor& v) override;

 protected:
  /// Moves by `velocity` over this frame.
  void Move(engine::Vec2 velocity);
  engine::Asset<engine::Template> explosionPrefab;
  engine::Vec2 force{-1, 0};
  void JoinLists() override;

 private:
  engine::Sequence StartDestruction();
  // Listed in its world, so attack states count projectiles without casting every component
  // of the scene each frame.
  engine::LiveSlot<ProjectileBehaviour> live_;
};

/// Flies straight.
class ProjectileController final : public ProjectileBehaviour {
  RIFFRUN_COMPONENT(ProjectileController)
 public:
  void OnAwakeProjectile() override {}
};
