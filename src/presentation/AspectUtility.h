#pragma once
#include "engine/core/Component.h"

namespace engine {
class Camera;
}

/// Keeps the game camera's picture at one aspect ratio, centred, with black bands drawn by a
/// background camera that renders nothing.
class AspectUtility : public engine::Component {
  RIFFRUN_COMPONENT(AspectUtility)
 public:
  /// Width over height; 4:3 unless the designer says otherwise.
  float _wantedAspectRatio = 1.3333333f;

  // The static calls act in the current world; each world keeps its own cameras.
  /// The camera drawing the bands while there are any.
  static engine::Camera* backgroundCamera();
  static void SetCamera();
  /// The viewport in pixels; 0 without a camera kept at the ratio.
  static int screenHeight();
  static int screenWidth();
  static int xOffset();
  static int yOffset();
  /// x, y, width, height.
  static engine::Vec4 screenRect();
  static engine::Vec3 mousePosition();
  static engine::Vec2 guiMousePosition();

  void OnCreate() override;
  /// A window resize changes the ratio: the bands follow it.
  void OnUpdate() override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  struct Kept {
    float wantedAspectRatio = 1.3333333f;
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::Camera> backgroundCam;
  };
  /// The current world's, or nullptr without one.
  static Kept* Current();
  static void Apply(Kept& kept);
  static engine::Vec2 Screen(const Kept& kept);
  engine::Vec2 appliedScreen_{0, 0};
};
