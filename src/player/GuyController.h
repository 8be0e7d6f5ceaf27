#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneFile.h"
#include "enemies/IDamageReporter.h"
#include "game/ISceneStateReporter.h"
#include "nrbf/SaveRecords.h"
#include "player/AnimationId.h"

namespace engine {
class AudioClip;
class Collider2D;
class Rigidbody2D;
}  // namespace engine
class AnimatorController;
class LayerChecker;

/// The player character: runs, jumps once more in mid-air, slides down walls and jumps off them,
/// strums a guitar that fires in the direction he faces, and dies at any accepted hit.
class GuyController : public engine::Component, public IDamageReporter, public ISceneStateReporter {
  RIFFRUN_COMPONENT(GuyController)
 public:
  /// Invulnerability, taken from the game manager at creation.
  bool godMode = true;
  engine::Ref<AnimatorController> animatorController;
  engine::Asset<engine::Template> bulletPrefab;
  engine::Ref<engine::Entity> gunPivot;
  /// Bullet speed, units per second.
  float shootForce = 12;
  bool playerIsOnGround = false;
  bool playerIsOnWall = false;
  engine::Ref<LayerChecker> footA;
  engine::Ref<LayerChecker> footB;
  engine::Ref<LayerChecker> blockChecker;
  engine::Ref<LayerChecker> wallChecker;
  /// Impulse of the mid-air jump.
  float doubleJumpForce = 12;
  /// Impulse of the ground jump and of the wall jump's upward part.
  float jumpForce = 12;
  /// Running speed, units per second.
  float speed = 8;
  bool guyIsShooting = false;
  bool playerIsPlaying = false;
  bool playerIsJumpingFromWall = false;
  engine::Vec2 axisDirection{0, 0};
  engine::Vec2 lastAxisDirection{0, 0};
  bool canDoubleJump = false;
  bool jumpButtonPressed = false;
  bool fireButtonPressed = false;
  bool isRestoringFromFall = false;
  bool playerIsJumping = false;
  bool playerIsDoubleJumping = false;
  bool playerIsSliding = false;
  bool playerIsDead = false;
  bool playerCanMove = true;
  /// The dead body: an inactive child carrying PlayerDeadBody.
  engine::Ref<engine::Entity> damagePrefab;
  engine::Asset<engine::AudioClip> guitarSlowSfx;
  engine::Asset<engine::AudioClip> guitarMiddleSfx;
  engine::Asset<engine::AudioClip> guitarFastSfx;
  engine::Asset<engine::AudioClip> guitarSfx;
  engine::Asset<engine::AudioClip> dieEffect;
  bool playLoop = false;
  engine::Asset<engine::AudioClip> jumpSfx;
  SceneId sceneFrom = SceneId::MainScreen;
  /// Seconds since the last counted press.
  float fireRate = 0;
  /// Game time of the last counted press.
  float lastTimeFire = 0;
  bool stopSounds = false;
  bool checkRate = true;
  bool playedRunAnimation = false;
  bool hasFriction = false;
  /// Invulnerable during a level change.
  bool isGod = false;
  /// Game time from which the pace may be re-evaluated.
  float timePlaying = 0;

  /// The registered Guy, or one found in the loaded scenes; there may be none.
  static GuyController* instance();

  void TakeDamage(int damagePoints) override;
  void UpdatePosition(engine::Vec2 position);
  void Unparent() {}
  void OnStartLoadNewLevel() override;
  void OnLoadNewLevel() override;

  void OnCreate() override;
  void OnUpdate() override;
  void Fields(engine::FieldVisitor& v) override;
  void Require(engine::Requirements& r) const override;

 private:
  void CheckWall();
  void CheckGround();
  void HandleControls();
  void UpdateMovement();
  void UpdateLookDirection();
  void HandleJump();
  void HandleAttack();
  void HandleWallMovement();
  engine::Sequence HandleJumpAnimation();
  engine::Sequence HandleisRestoringFromFall();
  engine::Sequence JumpFromWall();
  engine::Sequence CanJump();
  engine::Sequence Shoot();

  void Play(AnimationId animationId);
  /// Requests the running or the standing playing animation and records which.
  void PlayGuitarAnimation(bool moving, AnimationId running, AnimationId standing);
  void SwitchFriction(float from, float to, bool nowHasFriction);
  void PlayJumpSfx();

  engine::Ref<engine::Rigidbody2D> _rigidBody2D;
  engine::Ref<engine::Collider2D> _collider2D;
};
