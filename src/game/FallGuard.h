#pragma once
#include "engine/core/Component.h"

/// Whether `p` lies within the level: the bounds of its fixed colliders (those on no body or on
/// a body that is not dynamic), widened by `margin`. True when the scene has none.
bool InsideLevel(engine::World& world, engine::Vec2 p, float margin);

/// Ends endless falls: a body far outside the level (the bounds of its fixed colliders, widened
/// by kMargin) is removed, and the Guy among them dies once the game is in play.
class FallGuard : public engine::Component {
  RIFFRUN_COMPONENT(FallGuard)
 public:
  /// Units beyond the level's fixed colliders that a body may still go.
  static constexpr float kMargin = 200;
  /// Fixed steps between two looks.
  static constexpr int kInterval = 30;

  void OnFixedUpdate() override;

 private:
  int steps_ = 0;
};
