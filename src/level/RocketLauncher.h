#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/SceneFile.h"

class AnimatorController;

/// A fixed launcher that fires a rideable missile at a steady rate along the way it is turned,
/// from the moment it is created, whether or not anyone is near.
class RocketLauncher : public engine::Component {
  RIFFRUN_COMPONENT(RocketLauncher)
 public:
  /// Checked before each shot; once found false the launcher never fires again.
  bool active = true;
  /// Seconds before the first shot and after each missile.
  float shootRate = 2;
  /// Missile speed, units per second.
  float force = 12;
  /// Its root carries a MisilePlatform.
  engine::Asset<engine::Template> misileObject;
  /// Where missiles appear; the launcher itself when unset.
  engine::Ref<engine::Entity> pivot;
  engine::Ref<AnimatorController> animatorController;
  engine::Asset<engine::AudioClip> shootSfx;

  void OnCreate() override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Sequence Shoot();
  void Fire();
  engine::Vec2 MissileVelocity() const;
};
