#include "level/TextureOffset.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(TextureOffset);

namespace {
constexpr double kWidthsPerSecond = 0.009;
}  // namespace

void TextureOffset::OnCreate() {
  renderer_ = GetComponent<Renderer>();
  if (!renderer_) Log::Error("TextureOffset on '" + entity().Path() + "' has no renderer to scroll");
}

void TextureOffset::OnUpdate() {
  Renderer* renderer = renderer_.get();
  if (!renderer) return;
  const double t = world().clock().time;
  renderer->material().SetTextureOffset({static_cast<float>(t * kWidthsPerSecond), 0});
}
