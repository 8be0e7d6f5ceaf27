#pragma once
#include "engine/core/Component.h"

namespace engine {
class Rigidbody2D;
}

/// Keeps one ragdoll limb upright by turning its body towards `targetRotation` a little every
/// frame; with no force the limb hangs loose.
class BalanceDoll : public engine::Component {
  RIFFRUN_COMPONENT(BalanceDoll)
 public:
  /// Degrees from the next pose below which the limb counts as there already.
  static constexpr float kSettled = 0.01f;

  /// Degrees; the limb's upright pose.
  float targetRotation = 0;
  engine::Ref<engine::Rigidbody2D> rigidbody2D;
  /// Fraction of the remaining angle closed per second; 150 snaps the limb upright at 60 fps.
  float force = 0;

  void OnStart() override;
  void OnUpdate() override;
  void Fields(engine::FieldVisitor& v) override;
  void Require(engine::Requirements& r) const override;
};

/// `from` turned towards `to` along the shorter way by the fraction `t` (clamped to 0..1).
float LerpAngle(float from, float to, float t);
