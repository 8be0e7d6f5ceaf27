#pragma once
#include "engine/core/Component.h"
#include "game/ISceneStateReporter.h"

/// A moving platform that carries the Guy while he touches it.
class ParentObjectPlatform : public engine::Component, public ISceneStateReporter {
  RIFFRUN_COMPONENT(ParentObjectPlatform)
 public:
  void OnCollisionBegin(const engine::Collision2D& collision) override;
  void OnCollisionEnd(const engine::Collision2D& collision) override;
  /// A rider left on board would be unloaded with this scene.
  void OnStartLoadNewLevel() override;
  void OnLoadNewLevel() override {}
  void OnDisable() override;
};
