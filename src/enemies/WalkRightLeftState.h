#pragma once
#include "enemies/EnemyState.h"

class LayerChecker;

/// Walks where the entity faces and turns round at a wall or at the end of its floor.
class WalkRightLeftState : public EnemyState {
  RIFFRUN_COMPONENT(WalkRightLeftState)
 public:
  /// Looks ahead for a wall.
  engine::Ref<LayerChecker> blockChecker;
  /// Looks ahead and down for floor.
  engine::Ref<LayerChecker> fallChecker;
  /// Units per second.
  float moveSpeed = 2;

  void OnEnterState() override {}
  void OnUpdateState() override;
  void OnExitState() override {}
  void Fields(engine::FieldVisitor& v) override;

 private:
  bool MustTurn() const;
};
