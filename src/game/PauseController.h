#pragma once
#include "engine/core/Component.h"

/// Pauses a level in play on "Cancel" or the touch build's pause button and, as the settings say,
/// when the window loses the focus;
/// it stands beside the game manager, so it is there in every scene.
class PauseController : public engine::Component {
  RIFFRUN_COMPONENT(PauseController)
 public:
  void OnUpdate() override;
};
