#pragma once
#include "engine/core/Component.h"

class JoysticksUIController;

/// A zone around a climb (a shaft the Guy goes up by wall jumps): on the touch build the overlay's
/// climbing buttons show while he is inside its box and go when he leaves.
class ClimbingZone : public engine::Component {
  RIFFRUN_COMPONENT(ClimbingZone)
 public:
  /// The Guy is inside and the buttons are shown for him.
  bool climbing = false;

  void OnStart() override;
  void OnFixedUpdate() override;
  void OnDisable() override;
  void Fields(engine::FieldVisitor& v) override;
  void Require(engine::Requirements& r) const override;

 private:
  bool GuyInside() const;
  void End();
  /// The overlay the buttons were shown on, so the end never has to look for one.
  engine::Ref<JoysticksUIController> overlay_;
  /// Only the touch build has buttons to show; elsewhere the zone asks nothing each step.
  bool touchBuild_ = false;
};
