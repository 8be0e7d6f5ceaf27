#pragma once
#include "engine/core/Component.h"
#include "enemies/IDamageReporter.h"

/// A target the player shoots: it lights up for a second, then saves the level and the Guy's
/// position at the moment of the hit.
class CheckPoint : public engine::Component, public IDamageReporter {
  RIFFRUN_COMPONENT(CheckPoint)
 public:
  /// The lit sign, inactive at rest.
  engine::Ref<engine::Entity> greenSprite;
  bool canSave = true;

  void TakeDamage(int damagePoints) override;
  engine::Sequence StartSaveGame();
  void Fields(engine::FieldVisitor& v) override;
};
