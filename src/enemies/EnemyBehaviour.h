#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneFile.h"
#include "enemies/EnemyState.h"
#include "enemies/IDamageReporter.h"

class AnimatorController;
class DamageFeedbackEffect;
class AlphaBlinkEffect;

/// The abstract enemy: health, waking when the Guy comes near, dying, and the choice of the
/// current state among the EnemyState components of its own entity.
class EnemyBehaviour : public engine::Component, public IDamageReporter {
 public:
  std::string currentStateName;
  engine::Ref<AnimatorController> animatorController;
  /// Triggered (or placed triggered): guards against a second wake-up.
  bool enemyIsActive = false;
  /// From the end of the wake-up delay; while false nothing is updated.
  bool enemyIsAwake = false;
  /// Seconds between the trigger and waking up.
  float awakeDelay = 0;
  int health = 1;
  bool canBeDestroy = false;
  engine::Ref<DamageFeedbackEffect> damageFeedbackEffect;
  engine::Ref<AlphaBlinkEffect> alphaBlinkEffect;
  /// Set when health first runs out: a dying enemy ignores hits and stops acting.
  bool enemyIsDead = false;
  engine::Asset<engine::Template> dieEffect;
  engine::Ref<EnemyState> currentState;
  bool stateFinished = false;

  void TakeDamage(int damagePoints) override;
  virtual void OnDie();
  virtual void OnAwakeObject() {}
  virtual void OnEnemyAwake() = 0;
  virtual void OnEnemyUpdate() = 0;

  /// States report completion through this.
  void StateFinished() { stateFinished = true; }
  /// Enters `state` (a state of this entity); exits the current one first, even when it is the same.
  void ExecuteState(EnemyState* state);
  void PlayAnimation(const std::string& animationClip);
  /// Starts the wake-up without looking at enemyIsActive.
  void AwakeEnemy();

  void OnCreate() override;
  void OnUpdate() override;
  void OnLateUpdate() override;
  void OnTriggerBegin(engine::Entity& other) override;
  void Fields(engine::FieldVisitor& v) override;

 protected:
  template <class T>
  bool CurrentStateIs() const {
    return dynamic_cast<T*>(currentState.get()) != nullptr;
  }
  template <class T>
  bool StateFinished() const {
    return CurrentStateIs<T>() && stateFinished;
  }
  bool CurrentStateFinished() const { return currentState && stateFinished; }
  void ExecuteRandomState();
  void ExecuteRandomStateExecptCurrent();
  template <class T>
  void ExecuteState() {
    T* state = entity().GetComponent<T>();
    if (!state) {
      MissingState(T::StaticTypeName());
      return;
    }
    ExecuteState(state);
    currentStateName = state->entity().name();
  }
  void ExecuteDefaultState();

 private:
  engine::Sequence _AwakeEnemy();
  void MissingState(const char* typeName) const;
};
