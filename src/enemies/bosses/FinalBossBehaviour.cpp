#include "enemies/bosses/FinalBossBehaviour.h"

#include "enemies/bosses/IFinalBossStateReporter.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "game/GameIds.h"
#include "game/GameManager.h"
#include "game/GamePersistenceSystem.h"
#include "level/AlphaBlinkEffect.h"
#include "level/DamageFeedbackEffect.h"

using namespace engine;

namespace {
constexpr double kFightAnnouncementDelay = 2.0;
constexpr int kExplosions = 20;
constexpr float kExplosionSpread = 1.0f;
constexpr float kShortestExplosionGap = 0.1f;
constexpr float kLongestExplosionGap = 0.4f;
constexpr int kEasyHealth = 2;
}  // namespace

void FinalBossBehaviour::OnAwakeObject() {
  fullHealth = health;
  if (finalBossId == FinalBossId::None) {
    Log::Error(entity().Path() + ": " + TypeName() + " field 'finalBossId' is None; its kill is saved as no boss's");
  }
  // Blinks until it wakes, so the Guy sees it is not fighting yet.
  if (AlphaBlinkEffect* blink = alphaBlinkEffect.get()) blink->PlayBlinkEffect();
  StartSequence(ReportBossFight());
}

void FinalBossBehaviour::OnStart() {
  // Beaten before in this slot: the arena is empty from the start, not haunted by a boss that
  // would only vanish once the Guy came near.
  if (!enemyIsDead && StaysDead()) world().Destroy(entity());
}

bool FinalBossBehaviour::StaysDead() const {
  const std::optional<FinalBossStateData> record = GamePersistenceSystem::instance()->LoadFinalBossState(finalBossId);
  return record && record->dead && !GameManager::instance()->RebornBosses();
}

Sequence FinalBossBehaviour::ReportBossFight() {
  co_await Wait(kFightAnnouncementDelay);
  // A level may lead up to the arena: its portals stay open and its own music plays until the
  // Guy has come to the boss.
  while (!enemyIsActive) co_await NextFrame();
  world().Broadcast<IFinalBossStateReporter>([](IFinalBossStateReporter& r) { r.StartBossFight(); });
}

void FinalBossBehaviour::OnEnemyAwake() {
  if (GameManager::instance()->BossIsEasy()) health = fullHealth = kEasyHealth;
  OnFinalBossAwake();
  if (AlphaBlinkEffect* blink = alphaBlinkEffect.get()) blink->StopBlinkEffect();
}

void FinalBossBehaviour::OnDie() {
  StopAllSequences();
  StartSequence(DestroyBossEffect());
}

Sequence FinalBossBehaviour::DestroyBossEffect() {
  if (DamageFeedbackEffect* flash = damageFeedbackEffect.get()) flash->PlayBlinkDamageEffect();
  // Saved before the first explosion: leaving the level during them still counts the kill.
  GamePersistenceSystem::instance()->SaveFinalBossState(FinalBossStateData{finalBossId, true});
  for (int i = 0; i < kExplosions; ++i) {
    if (dieEffect) {
      const float x = Random::Range(-kExplosionSpread, kExplosionSpread);
      const float y = Random::Range(-kExplosionSpread, kExplosionSpread);
      world().Instantiate(*dieEffect, transform().position() + Vec3(x, y, 0));
    }
    co_await Wait(Random::Range(kShortestExplosionGap, kLongestExplosionGap));
  }
  world().Broadcast<IFinalBossStateReporter>([](IFinalBossStateReporter& r) { r.FinalBossWasKilled(); });
  world().Destroy(entity());
}

void FinalBossBehaviour::Fields(FieldVisitor& v) {
  EnemyBehaviour::Fields(v);
  v("finalBossId", finalBossId);
  v("bossName", bossName);
}
