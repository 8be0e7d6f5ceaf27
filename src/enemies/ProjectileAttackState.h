#pragma once
#include <cstdint>

#include "enemies/EnemyState.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/SceneFile.h"

class ProjectileBehaviour;

/// What the firing states share: where and what they fire, and the wait for a clear screen that
/// ends an attack without a fixed exit time.
class ProjectileAttackState : public EnemyState {
 public:
  /// More shots than this in one frame are dropped: a pattern with no delays fires in one frame,
  /// and past this it would stall the frame rather than look any different.
  static constexpr int kMaxShotsPerFrame = 256;

  /// The firing point; its rotation about z aims. Without one the enemy itself is the pivot.
  engine::Ref<engine::Entity> pivot;
  /// Its root must carry a ProjectileBehaviour.
  engine::Asset<engine::Template> firePrefab;
  /// Units per second given to each projectile.
  float shootForce = 12;
  /// Played once per projectile.
  engine::Asset<engine::AudioClip> launchSfx;
  /// Waiting for every enemy projectile in the scene to be gone.
  bool checkNumberOfProjectiles = false;
  /// Live projectiles at the last count.
  int projectilesNumber = 0;

  void OnUpdateState() override;
  /// Stops the pattern; projectiles already fired fly on.
  void OnExitState() override { StopAllSequences(); }
  void Fields(engine::FieldVisitor& v) override;

 protected:
  const engine::Transform& Pivot() const;
  /// Creates a projectile at the pivot and launches it with `velocity`; nullptr when the template
  /// is missing or launches nothing.
  ProjectileBehaviour* Fire(engine::Vec2 velocity);
  /// Reports completion after the exit time or, without one, once the scene is clear.
  engine::Sequence Finish();

 private:
  std::uint64_t shotFrame_ = 0;
  int shotsInFrame_ = 0;
};
