#pragma once
#include "engine/core/Component.h"
#include "engine/core/SceneFile.h"
#include "enemies/IDamageReporter.h"

class DamageFeedbackEffect;

/// A prop that hits wear down: each hit flashes it, and the one that uses up `health` leaves
/// `breakEffect` where it stood and removes it.
class BreakableTarget : public engine::Component, public IDamageReporter {
  RIFFRUN_COMPONENT(BreakableTarget)
 public:
  int health = 1;
  engine::Ref<DamageFeedbackEffect> damageFeedbackEffect;
  engine::Asset<engine::Template> breakEffect;

  void TakeDamage(int damagePoints) override;
  void Fields(engine::FieldVisitor& v) override;
};
