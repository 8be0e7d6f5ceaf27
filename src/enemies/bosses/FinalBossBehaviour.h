#pragma once
#include <string>

#include "enemies/EnemyBehaviour.h"
#include "nrbf/SaveRecords.h"

/// What the three final bosses share: the fight announced to the level, the low health of easy
/// bosses, staying dead once beaten in this save slot, and a long string of explosions before
/// the level hears of the kill. Controllers only choose the next attack.
class FinalBossBehaviour : public EnemyBehaviour {
 public:
  /// Shown over its health bar; the entity's name when empty.
  std::string bossName;
  /// The health it starts the fight with (its placed health, or an easy boss's), for the bar.
  int fullHealth = 0;

  void OnAwakeObject() override;
  void OnStart() override;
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
  /// Announces the fight two seconds into the level at the earliest, once the Guy has roused the boss.
  engine::Sequence ReportBossFight();
  engine::Sequence DestroyBossEffect();

  FinalBossId finalBossId = FinalBossId::None;
};
