/*
 * Fixes the height of the chain's top once at the start, then resizes the sprite in each late
 * update to span from the entity up to it.
 */
#include "level/HangingChain.h"

#include <algorithm>

#include "engine/physics/Physics2D.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(HangingChain);

void HangingChain::Require(Requirements& r) const { r.Need<SpriteRenderer>(); }

void HangingChain::OnCreate() {
  renderer_ = GetComponent<SpriteRenderer>();
}

void HangingChain::OnStart() {
  const Vec2 from(transform().position());
  const auto hit = Physics2D::Raycast(from, {0, 1}, length, anchorLayers);
  // From y 2, a hit at y 6 puts the top at 6.5 with the default overlap; no hit puts it at 14.
  top_ = hit ? hit->point.y + overlap : from.y + length;
  OnLateUpdate();
}

void HangingChain::OnLateUpdate() {
  SpriteRenderer* renderer = renderer_.get();
  if (!renderer) return;
  // An entity that rises above the top gets a height of zero, not a negative one.
  renderer->size.y = std::max(0.0f, top_ - transform().position().y);
}

void HangingChain::Fields(FieldVisitor& v) {
  v("length", length);
  v("overlap", overlap);
  v("anchorLayers", anchorLayers);
}
