#pragma once
#include "enemies/EnemyBehaviour.h"
#include "nrbf/SaveRecords.h"

/// What the three final bosses share: the fight announced to the level, the low health of easy
/// bosses, staying dead once beaten in this save slot, and a long string of explosions before
/// the level hears of the kill. Controllers only choose the next attack.
class FinalBossBehaviour : public EnemyBehaviour {
 public:
  void OnAwakeObject() override;
  void OnEnemyAwake() override;
  void OnEnemyUpdate() override { OnFinalBossUpdate(); }
  /// Does not remove the boss at once: the destruction sequence does, at its end.
  void OnDie() override;
  virtual void OnFinalBossAwake() = 0;
  virtual void OnFinalBossUpdate() = 0;

  void Fields(engine::FieldVisitor& v) override;

 private:
  /// Beaten earlier in this slot, and bosses are not set to come back.
  bool StaysDead() const;
  engine::Sequence ReportBossFight();
  engine::Sequence DestroyBossEffect();

  FinalBossId finalBossId = FinalBossId::None;
};
