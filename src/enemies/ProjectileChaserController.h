#pragma once
#include <string>

#include "enemies/ProjectileBehaviour.h"

/// Homes in on the first entity with `targetTagName`; coasts on and explodes 2 s after losing it.
class ProjectileChaserController final : public ProjectileBehaviour {
  RIFFRUN_COMPONENT(ProjectileChaserController)
 public:
  std::string targetTagName;
  /// Not read: the chaser's speed is the length of its force.
  float speed = 12;
  engine::Ref<engine::Entity> target;
  bool destroy = false;
  engine::Vec2 direction{0, 0};

  void OnAwakeProjectile() override;
  void OnUpdate() override;
  void DestroyProjectile();
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Sequence StartDestroy();
};
