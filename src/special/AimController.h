#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/SceneFile.h"

namespace engine {
class Rigidbody2D;
}
class LayerChecker;

/// The sight of red light, green light: rests on a random limb of the ragdoll, chases it once the
/// ragdoll has been seen moving during a scan (or when ordered to kill) and shoots the limb off.
class AimController : public engine::Component {
  RIFFRUN_COMPONENT(AimController)
 public:
  /// Summed limb speed above which the ragdoll counts as moving.
  static constexpr float kMovingSpeed = 17;
  /// Closer than this the sight holds still over its target.
  static constexpr float kCloseEnough = 0.24f;
  static constexpr double kShotSeconds = 2;
  static constexpr float kBloodSeconds = 3;

  /// Units per second while closing in.
  float speed = 0;
  engine::Ref<engine::Rigidbody2D> rb;
  /// The limb aimed at.
  engine::Ref<engine::Entity> playerLimp;
  /// The ragdoll has moved during the current scan.
  bool playerMoved = false;
  engine::Asset<engine::AudioClip> shootSfx;
  /// Touching means the sight is on the target.
  engine::Ref<LayerChecker> playerChecker;
  engine::Asset<engine::Template> bloodSplat;
  bool shooting = false;
  /// Hunt whether or not the doll watches; never withdrawn.
  bool killPlayer = false;

  void ExecuteKillPlayer() { killPlayer = true; }

  void OnStart() override;
  void OnUpdate() override;
  void Fields(engine::FieldVisitor& v) override;
  void Require(engine::Requirements& r) const override;

 private:
  void Chase(const engine::Entity& limb);
  void ChooseTarget();
  engine::Sequence Shoot();
};
