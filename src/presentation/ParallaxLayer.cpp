#include "presentation/ParallaxLayer.h"

#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(ParallaxLayer);

void ParallaxLayer::Require(Requirements& r) const { r.Need<SpriteRenderer>(); }

void ParallaxLayer::OnCreate() {
  startX_ = transform().localPosition().x;
  if (follow < 0 || follow > 1) {
    Log::Error(entity().Path() + ": ParallaxLayer field 'follow' is " + std::to_string(follow) + ", not within 0..1");
  }
}

float ParallaxLayer::Period() const {
  const SpriteRenderer* renderer = GetComponent<SpriteRenderer>();
  const Sprite* picture = renderer ? renderer->sprite.get() : nullptr;
  return picture ? picture->size().x * transform().localScale().x : 0;
}

// Late, after the rig has followed the Guy this frame.
void ParallaxLayer::OnLateUpdate() {
  const Entity* rig = entity().parent();
  if (!rig) return;
  // Relative to the rig, the layer drifts back by the share of the rig's travel it does not follow.
  float drift = -(1 - follow) * rig->transform().position().x;
  // Whole pictures are dropped so the layer's middle stays within half a picture of the view's.
  if (const float period = Period(); period > 0) drift -= period * std::round(drift / period);
  Vec3 local = transform().localPosition();
  local.x = startX_ + drift;
  transform().SetLocalPosition(local);
}

void ParallaxLayer::Fields(FieldVisitor& v) { v("follow", follow); }
