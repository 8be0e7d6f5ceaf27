#pragma once
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Rigidbody2D;
}
class EnemyBehaviour;

/// One behaviour of an enemy (walk, fly at the Guy, fire a pattern), entered and left by its
/// owner, the EnemyBehaviour on the same entity.
class EnemyState : public engine::Component {
 public:
  bool isCurrentState = false;
  /// Marks the enemy's default state.
  bool initialState = false;
  /// The animator state played when this state is entered; empty plays nothing.
  std::string animationClip;

  virtual void OnEnterState() = 0;
  virtual void OnUpdateState() {}
  virtual void OnExitState() = 0;

  /// Makes this state the owner's current state.
  void ExecuteState();
  bool IsInitialState() const { return initialState; }
  void SetInitialState(bool value) { initialState = value; }
  bool IsCurrentState() const { return isCurrentState; }
  void SetIsCurrentState(bool value) { isCurrentState = value; }
  void SetRigidBody2D(engine::Rigidbody2D* body);
  void SetEnemyBehaviour(EnemyBehaviour* owner);
  const std::string& GetAnimationClip() const { return animationClip; }

  void Fields(engine::FieldVisitor& v) override;

 protected:
  /// Seconds a state waits after entry before it acts.
  float stateExecuteDelay = 0.3f;
  /// Seconds a state waits after acting before it reports completion; zero or less: no fixed time.
  float stateExitTime = -1;
  engine::Ref<engine::Rigidbody2D> _rigidbody2D;
  engine::Ref<EnemyBehaviour> enemyBehaviour;
};
