#pragma once
#include "engine/core/Component.h"

struct BoundaryRange {
  float min = 0;
  float max = 0;
  void Fields(engine::FieldVisitor& v) {
    v("min", min);
    v("max", max);
  }
};

/// A visible rectangle: left and right edges in boundaryX, bottom and top in boundaryY.
struct CameraSize {
  BoundaryRange boundaryX;
  BoundaryRange boundaryY;
  void Fields(engine::FieldVisitor& v) {
    v("boundaryX", boundaryX);
    v("boundaryY", boundaryY);
  }
};

struct BoundaryData {
  BoundaryRange boundaryX;
  BoundaryRange boundaryY;
  void SetOffset(engine::Vec2 offset);
  void Fields(engine::FieldVisitor& v) {
    v("boundaryX", boundaryX);
    v("boundaryY", boundaryY);
  }
};

/// Shakes the main camera on request, with critically damped smoothing toward its own position
/// plus the shake offset.
class CameraController : public engine::Component {
  RIFFRUN_COMPONENT(CameraController)
 public:
  CameraSize cameraSize;
  BoundaryData boundaryData;
  /// Units per second carried by the smoothing.
  engine::Vec3 velDamp{0, 0, 0};
  engine::Vec3 shakeVector{0, 0, 0};
  bool shake = false;
  bool smallShake = false;
  bool mediumShake = false;
  bool heavyShake = false;
  bool cameraIsShaking = false;
  engine::Vec2 shakeFactor{0, 1};
  /// Seconds.
  float shakeDuration = 0.4f;
  /// Radians per second.
  float shakeSpeed = 50;
  /// Units.
  float shakeAmplitude = 3;

  /// The main camera's controller, added to it when it has none.
  static CameraController* instace();

  void ShakeVerticalCameraSmooth() { Preset(50); }
  void ShakeVerticalCameraMedium() { Preset(110); }
  void ShakeVerticalCameraHeavy() { Preset(120); }
  engine::Sequence _ShakeCamera(float duration);
  CameraSize GetCameraSize();
  CameraSize GetWorldCameraSize();

  void OnUpdate() override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  void Preset(float speed);
  CameraSize ViewRectangle(engine::Vec2 origin);
};
