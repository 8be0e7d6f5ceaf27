#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "level/MoveTrapDirection.h"

class MoveTrap;

/// The trigger zone of a trap: the Guy's first entry starts the trap, shows an optional hidden
/// entity and plays a sound. It never fires twice in one scene.
class TrapActivator : public engine::Component {
  RIFFRUN_COMPONENT(TrapActivator)
 public:
  /// Seconds after the start; the trap returns only when greater than 0.
  float returnDelay = -1;
  /// Seconds after the start; the trap stops only when greater than 0.
  float stopAfter = -1;
  MoveTrapDirection moveTrapDirection{};
  float speed = 12;
  float returnSpeed = 12;
  engine::Ref<engine::Entity> activateObject;
  engine::Ref<MoveTrap> moveTrap;
  bool active = false;
  engine::Asset<engine::AudioClip> activationSfx;

  void OnCreate() override;
  void OnTriggerBegin(engine::Entity& other) override;
  void Fields(engine::FieldVisitor& v) override;
};
