/*
 * Runs an enemy from trigger to death and drives one EnemyState at a time. Being placed active or
 * touched by the player starts a delayed wake-up, after which each update runs the current state
 * and then the subclass hook. A state ends by raising stateFinished, which subclasses can query
 * before choosing the next one. When the Guy is gone, an awake enemy goes back to sleep.
 */
#include "enemies/EnemyBehaviour.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "level/AlphaBlinkEffect.h"
#include "level/DamageFeedbackEffect.h"
#include "player/AnimatorController.h"
#include "player/GuyController.h"

using namespace engine;

void EnemyBehaviour::OnCreate() {
  OnAwakeObject();
  if (enemyIsActive) AwakeEnemy();
}

void EnemyBehaviour::OnTriggerBegin(Entity& other) {
  if (enemyIsActive || !other.CompareTag("Player")) return;
  // Set before the delay runs, so a second touch during it can't start another wake-up.
  enemyIsActive = true;
  AwakeEnemy();
}

void EnemyBehaviour::AwakeEnemy() { StartSequence(_AwakeEnemy()); }

Sequence EnemyBehaviour::_AwakeEnemy() {
  co_await Wait(awakeDelay);
  enemyIsAwake = true;
  OnEnemyAwake();
}

void EnemyBehaviour::OnUpdate() {
  if (!enemyIsAwake || enemyIsDead) return;
  if (EnemyState* state = currentState.get()) state->OnUpdateState();
  OnEnemyUpdate();
}

// Clearing both flags lets a later touch by the player wake the enemy again, after the full
// awakeDelay.
void EnemyBehaviour::OnLateUpdate() {
  if (enemyIsAwake && !GuyController::instance()) {
    enemyIsActive = false;
    enemyIsAwake = false;
    StopAllSequences();
  }
}

// The flag is raised before OnDie, so dying happens once: health 3 hit by 2 leaves 1, the next 2
// gives -1 and kills, and later hits return early.
void EnemyBehaviour::TakeDamage(int damagePoints) {
  if (enemyIsDead) return;
  health -= damagePoints;
  if (health <= 0) {
    enemyIsDead = true;
    OnDie();
  }
}

void EnemyBehaviour::OnDie() {
  StopAllSequences();
  if (dieEffect) world().Instantiate(*dieEffect, transform().position());
  world().Destroy(entity());
}

void EnemyBehaviour::ExecuteState(EnemyState* state) {
  if (!state) return;
  if (EnemyState* current = currentState.get()) {
    current->isCurrentState = false;
    current->OnExitState();
  }
  // Cleared before OnEnterState, so a state that reports completion while being entered keeps its
  // report. The owner is set before entry too, because states report through it.
  stateFinished = false;
  currentState = state;
  state->SetEnemyBehaviour(this);
  if (!state->animationClip.empty()) PlayAnimation(state->animationClip);
  state->OnEnterState();
  state->isCurrentState = true;
}

void EnemyBehaviour::PlayAnimation(const std::string& animationClip) {
  if (AnimatorController* animator = animatorController.get()) animator->PlayAnimation(animationClip);
}

void EnemyBehaviour::ExecuteRandomState() {
  const std::vector<EnemyState*> states = entity().GetComponents<EnemyState>();
  if (states.empty()) return;
  ExecuteState(states[static_cast<std::size_t>(Random::Range(0, static_cast<int>(states.size())))]);
}

void EnemyBehaviour::ExecuteRandomStateExecptCurrent() {
  std::vector<EnemyState*> others;
  for (EnemyState* s : entity().GetComponents<EnemyState>()) {
    if (!s->isCurrentState) others.push_back(s);
  }
  // An enemy whose only state is the current one stays in it.
  if (others.empty()) return;
  ExecuteState(others[static_cast<std::size_t>(Random::Range(0, static_cast<int>(others.size())))]);
}

void EnemyBehaviour::ExecuteDefaultState() {
  const std::vector<EnemyState*> states = entity().GetComponents<EnemyState>();
  if (states.empty()) return;
  for (EnemyState* s : states) {
    // The first flagged state wins; with none flagged, the first one found is used.
    if (s->initialState) return ExecuteState(s);
  }
  ExecuteState(states.front());
}

void EnemyBehaviour::MissingState(const char* typeName) const {
  Log::Error(std::string("COMPONENT ") + typeName + " IS NOT ATTACHED TO " + entity().name());
}

void EnemyBehaviour::Fields(FieldVisitor& v) {
  v("currentStateName", currentStateName);
  v("animatorController", animatorController);
  v("enemyIsActive", enemyIsActive);
  v("enemyIsAwake", enemyIsAwake);
  v("awakeDelay", awakeDelay, FieldRange::AtLeast(0));
  v("health", health);
  v("canBeDestroy", canBeDestroy);
  v("damageFeedbackEffect", damageFeedbackEffect);
  v("alphaBlinkEffect", alphaBlinkEffect);
  v("enemyIsDead", enemyIsDead);
  v("dieEffect", dieEffect);
  v("currentState", currentState);
  v("stateFinished", stateFinished);
}
