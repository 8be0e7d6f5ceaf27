#pragma once
#include "engine/core/Component.h"

/// A background layer that lags behind the camera for depth. Placed under the camera rig, it
/// follows the rig sideways by `follow` (1: pinned to the view, like the sky; 0: still in the
/// world, like the level) and vertically all the way, so the horizon stays put. Its renderer
/// draws its picture Tiled, at least two pictures wider than the view; the layer slides by whole
/// picture widths to keep the view covered however far the camera goes.
class ParallaxLayer : public engine::Component {
  RIFFRUN_COMPONENT(ParallaxLayer)
 public:
  float follow = 0.5f;

  void OnCreate() override;
  void OnLateUpdate() override;
  void Fields(engine::FieldVisitor& v) override;
  void Require(engine::Requirements& r) const override;

 private:
  /// One picture's width in the parent's units: the period of the layer's pattern.
  float Period() const;

  float startX_ = 0;
};
