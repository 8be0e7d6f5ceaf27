#pragma once
#include "engine/core/Component.h"

/// A platform that, shortly after the Guy lands on it, moves straight down (or up) for good.
class FallDownPlatform : public engine::Component {
  RIFFRUN_COMPONENT(FallDownPlatform)
 public:
  bool goUp = false;
  /// Units per second.
  float speed = 12;
  bool active = false;

  void OnCollisionBegin(const engine::Collision2D& collision) override;
  void OnUpdate() override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Sequence Activate();
};
