/*
 * Sets the horizontal texture offset from the clock's total time at each update instead of adding
 * to it, so the frame rate cannot make it drift.
 */
#include "level/TextureOffset.h"

#include "engine/core/World.h"
#include "engine/render/Renderer.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(TextureOffset);

void TextureOffset::Require(Requirements& r) const { r.Need<Renderer>("Renderer"); }

namespace {
// One full texture width takes about 111 seconds (1 / 0.009).
constexpr double kWidthsPerSecond = 0.009;
}  // namespace

void TextureOffset::OnCreate() {
  renderer_ = GetComponent<Renderer>();
}

void TextureOffset::OnUpdate() {
  Renderer* renderer = renderer_.get();
  if (!renderer) return;
  const double t = world().clock().time;
  renderer->material().SetTextureOffset({static_cast<float>(t * kWidthsPerSecond), 0});
}
