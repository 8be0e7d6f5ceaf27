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

  static float wantedAspectRatio;
  static engine::Ref<engine::Camera> cam;
  static engine::Ref<engine::Camera> backgroundCam;

  static void SetCamera();
  static int screenHeight();
  static int screenWidth();
  static int xOffset();
  static int yOffset();
  /// The viewport in pixels: x, y, width, height.
  static engine::Vec4 screenRect();
  static engine::Vec3 mousePosition();
  static engine::Vec2 guiMousePosition();

  void OnCreate() override;
  /// A window resize changes the ratio: the bands follow it.
  void OnUpdate() override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  static engine::Vec2 Screen();
  engine::Vec2 appliedScreen_{0, 0};
};
