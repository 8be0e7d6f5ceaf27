#pragma once
#include "engine/core/Component.h"

namespace engine {
class Renderer;
}

/// Scrolls the texture of its entity's renderer sideways (clouds, water). Driven by the global
/// game clock, so every scrolling texture moves in step. The renderer draws it Tiled.
class TextureOffset : public engine::Component {
  RIFFRUN_COMPONENT(TextureOffset)
 public:
  void Require(engine::Requirements& r) const override;
  void OnCreate() override;
  void OnUpdate() override;

 private:
  engine::Ref<engine::Renderer> renderer_;
};
