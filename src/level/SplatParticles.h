#pragma once
#include "engine/core/Component.h"
#include "engine/core/SceneFile.h"

/// Leaves a blood splat wherever a particle of the particle system on this entity hits the
/// scenery. The splats go under `splatHolder` and go with it; without a holder they stay in the
/// scene as entities of their own.
class SplatParticles : public engine::Component {
  RIFFRUN_COMPONENT(SplatParticles)
 public:
  /// Carries a BloodSplat.
  engine::Asset<engine::Template> splatPrefab;
  engine::Ref<engine::Entity> splatHolder;

  void SetHolder(engine::Entity& holder) { splatHolder = holder; }

  void OnParticleHit(engine::Entity& other, engine::Vec2 point) override;
  void Fields(engine::FieldVisitor& v) override;
};
