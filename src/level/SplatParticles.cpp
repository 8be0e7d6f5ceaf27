/*
 * Creates a splat at the point of each particle hit, moves it under the holder if there is one,
 * and then sets its BloodSplat up as foreground.
 */
#include "level/SplatParticles.h"

#include "engine/core/TemplatePart.h"
#include "engine/core/World.h"
#include "level/BloodSplat.h"

RIFFRUN_REGISTER_COMPONENT(SplatParticles);

void SplatParticles::OnParticleHit(engine::Entity&, engine::Vec2 point) {
  if (!splatPrefab) return;
  engine::Entity* splat = world().Instantiate(*splatPrefab, {point, 0});
  if (!splat) return;
  if (engine::Entity* holder = splatHolder.get()) {
    // The parent keeps world position and turn; the size is kept here.
    const engine::Vec3 size = splat->transform().lossyScale();
    const engine::Vec3 holderSize = holder->transform().lossyScale();
    splat->SetParent(holder, true);
    // Divides out the holder's scale: a splat of size 1 under a holder of scale 2 gets local scale
    // 0.5. With a zero on some axis there is no such quotient, so the scale is left alone.
    if (holderSize.x != 0 && holderSize.y != 0 && holderSize.z != 0) splat->transform().SetLocalScale(size / holderSize);
  }
  if (auto* look = PartOf<BloodSplat>(*splat, *splatPrefab, *this, "splatPrefab")) look->Initialize(BloodSplat::SplatLocation::Foreground);
}

void SplatParticles::Fields(engine::FieldVisitor& v) {
  v("splatPrefab", splatPrefab);
  v("splatHolder", splatHolder);
}
