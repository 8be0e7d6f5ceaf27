/*
 * Links a state to the enemy that owns it and exposes the settings shared by the concrete states.
 */
#include "enemies/EnemyState.h"

#include "enemies/EnemyBehaviour.h"
#include "engine/physics/Rigidbody2D.h"

using namespace engine;

void EnemyState::ExecuteState() {
  // Looked up only while no owner is set; if the entity has no EnemyBehaviour, the call does
  // nothing.
  if (!enemyBehaviour) enemyBehaviour = GetComponent<EnemyBehaviour>();
  if (EnemyBehaviour* owner = enemyBehaviour.get()) owner->ExecuteState(this);
}

void EnemyState::SetRigidBody2D(Rigidbody2D* body) { _rigidbody2D = body; }
void EnemyState::SetEnemyBehaviour(EnemyBehaviour* owner) { enemyBehaviour = owner; }

void EnemyState::Fields(FieldVisitor& v) {
  v("isCurrentState", isCurrentState);
  v("initialState", initialState);
  v("animationClip", animationClip);
  v("stateExecuteDelay", stateExecuteDelay, FieldRange::AtLeast(0));
  v("stateExitTime", stateExitTime);
}
