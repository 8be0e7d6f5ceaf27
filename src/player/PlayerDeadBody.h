#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneFile.h"
#include "game/ISceneStateReporter.h"
#include "nrbf/SaveRecords.h"

/// The Guy's remains: switched on at his death, it leaves him, sprays blood whose splats it
/// keeps, and throws the body parts about. The remains outlive a reload of the same level and go
/// when another level loads; at most kMaxBodies exist at a time.
class PlayerDeadBody : public engine::Component, public ISceneStateReporter {
  RIFFRUN_COMPONENT(PlayerDeadBody)
 public:
  static constexpr int kMaxBodies = 30;

  /// The loose parts, each with a rigid body of its own.
  std::vector<engine::Ref<engine::Entity>> bodyParts;
  /// The blood burst; carries SplatParticles.
  engine::Asset<engine::Template> damagePrefab;
  /// Dead bodies alive when this one was created, itself included.
  int bodyCount = 0;
  SceneId bodyScene = SceneId::MainScreen;
  bool onGround = false;
  bool componentRemoved = false;

  void OnCreate() override;
  void OnStart() override;
  void OnTriggerBegin(engine::Entity& other) override;
  void OnStartLoadNewLevel() override;
  void OnLoadNewLevel() override;
  void Fields(engine::FieldVisitor& v) override;
};
