#pragma once
#include "engine/core/Component.h"

/// The on-screen controls overlay of touch builds, with two climbing buttons hidden until a climb
/// starts.
class JoysticksUIController : public engine::Component {
  RIFFRUN_COMPONENT(JoysticksUIController)
 public:
  bool showingControls = false;
  engine::Ref<engine::Entity> upButton;
  engine::Ref<engine::Entity> downButton;

  /// The registered overlay, or one made from "UI/Screens/Joysticks".
  static JoysticksUIController* instance();

  /// Marks the controls as showing and puts the touch pad and buttons on screen.
  void ShowControls();
  bool ControlsAreShowing() const { return showingControls; }
  void StartClimbing();
  void EndClimbing();
  /// Hides the climbing buttons 2 s after it starts.
  engine::Sequence _EndClimbing();
  /// Starts `_EndClimbing`; what a climbing zone binds to its exit.
  void EndClimbingLater();

  void OnCreate() override;
  void OnDestroy() override;
  void Fields(engine::FieldVisitor& v) override;
};
