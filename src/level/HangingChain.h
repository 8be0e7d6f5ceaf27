#pragma once
#include "engine/core/Component.h"

namespace engine {
class SpriteRenderer;
}

/// A chain drawn Tiled up from its entity to the first ground above, or `length` into the open
/// when there is none. Its top stays where it was fastened while the thing it holds drops and
/// rises, so no end of it shows over a thin roof or under a ceiling.
class HangingChain : public engine::Component {
  RIFFRUN_COMPONENT(HangingChain)
 public:
  /// Units, when nothing is above to fasten it to.
  float length = 12;
  /// How far the top runs into the ground it hangs from, hidden behind it.
  float overlap = 0.5f;
  engine::LayerMask anchorLayers;

  void OnCreate() override;
  void OnStart() override;
  void OnLateUpdate() override;
  void Fields(engine::FieldVisitor& v) override;
  void Require(engine::Requirements& r) const override;

  /// The height of the chain's top, fixed at its start.
  float Top() const { return top_; }

 private:
  engine::Ref<engine::SpriteRenderer> renderer_;
  float top_ = 0;
};
