#pragma once
#include <vector>

#include "enemies/EnemyState.h"
#include "enemies/ThrowType.h"
#include "engine/audio/AudioClip.h"
#include "level/MoveTrapDirection.h"

class ThrowableObject;

/// Sets objects already placed in the level (spikes, fireballs) moving one after another, each
/// with a sound and a light shake of the camera, then finishes after the exit time.
class ThrowObjectsState : public EnemyState {
  RIFFRUN_COMPONENT(ThrowObjectsState)
 public:
  ThrowType throwType = ThrowType::Random;
  /// Where every thrown object travels; unset moves nothing.
  MoveTrapDirection moveTrap{};
  /// Units per second.
  float trapSpeed = 12;
  /// Seconds after each element of the list, thrown or not. Random redraws it on every entry,
  /// from the value the last entry left, so it only ever shrinks.
  float delayBetweenObjects = 0;
  /// In throwing order; an empty element is skipped but still waited for.
  std::vector<engine::Ref<ThrowableObject>> spikes;
  engine::Asset<engine::AudioClip> launchSfx;

  void OnEnterState() override;
  /// The rest of the list stays where it is; objects already thrown keep moving.
  void OnExitState() override { StopAllSequences(); }
  void Fields(engine::FieldVisitor& v) override;

 private:
  void Throw(ThrowableObject& object);
  engine::Sequence ThrowAllObjects();
  engine::Sequence ThrowRandom();
  engine::Sequence Finish();
};
