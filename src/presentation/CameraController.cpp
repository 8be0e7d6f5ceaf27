/*
 * Moves the camera by an oscillating offset for a short time and measures the rectangle in view. A
 * request, made by a method or by setting a flag field, starts a sequence that holds
 * cameraIsShaking for its duration; OnUpdate turns that state into shakeVector and smooths the
 * position toward it. The presets write the same fields the plain shake flag reads, so a later
 * plain shake keeps the last preset's values.
 */
#include "presentation/CameraController.h"

#include <cmath>

#include "engine/core/Methods.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(CameraController);
RIFFRUN_METHOD(CameraController, ShakeVerticalCameraSmooth);
RIFFRUN_METHOD(CameraController, ShakeVerticalCameraMedium);
RIFFRUN_METHOD(CameraController, ShakeVerticalCameraHeavy);

namespace {
constexpr float kSmoothTime = 0.3f;
}


// Shifts both ranges without changing their width, and calls add up: -5..5 moved by 2 becomes
// -3..7, then -1..9.
void BoundaryData::SetOffset(Vec2 offset) {
  boundaryX.min += offset.x;
  boundaryX.max += offset.x;
  boundaryY.min += offset.y;
  boundaryY.max += offset.y;
}

CameraController* CameraController::instace() {
  Camera* camera = Camera::main();
  if (!camera) return nullptr;
  CameraController* controller = camera->GetComponent<CameraController>();
  if (!controller) controller = &camera->entity().AddComponent<CameraController>();
  return controller;
}

void CameraController::Preset(float speed) {
  shakeAmplitude = 3;
  shakeFactor = {0, 1};
  shakeDuration = 0.4f;
  shakeSpeed = speed;
  StartSequence(_ShakeCamera(0.4f));
}

Sequence CameraController::_ShakeCamera(float duration) {
  cameraIsShaking = true;
  co_await Wait(duration);
  cameraIsShaking = false;
  // Without this reset the last offset would keep pulling the camera after the shake.
  shakeVector = {0, 0, 0};
}

void CameraController::OnUpdate() {
  if (cameraIsShaking) {
    const float c = static_cast<float>(std::cos(world().clock().time * shakeSpeed));
    shakeVector = {shakeFactor.x * c * shakeAmplitude, shakeFactor.y * c * shakeAmplitude, 0};
  }
  if (shake) {
    shake = false;
    StartSequence(_ShakeCamera(shakeDuration));
  }
  if (smallShake) {
    smallShake = false;
    ShakeVerticalCameraSmooth();
  }
  if (mediumShake) {
    mediumShake = false;
    ShakeVerticalCameraMedium();
  }
  if (heavyShake) {
    heavyShake = false;
    ShakeVerticalCameraHeavy();
  }
  const Vec3 p = transform().position();
  // The goal is measured from the current position, so with a zero shakeVector only the speed left
  // in velDamp still moves the camera.
  transform().SetPosition(SmoothDamp(p, p + shakeVector, velDamp, kSmoothTime, world().clock().deltaTime));
}

// Edges are relative to `origin`: for a view from x 0 to 20 and this entity at 10, GetCameraSize
// gives -10..10 and GetWorldCameraSize 0..20. Without a main camera the result is all zeros, not
// the previous rectangle.
CameraSize CameraController::ViewRectangle(Vec2 origin) {
  cameraSize = CameraSize{};
  if (Camera* camera = Camera::main()) {
    const Vec3 bottomLeft = camera->ViewportToWorldPoint({0, 0});
    const Vec3 bottomRight = camera->ViewportToWorldPoint({1, 0});
    const Vec3 topLeft = camera->ViewportToWorldPoint({0, 1});
    cameraSize.boundaryX = {bottomLeft.x - origin.x, bottomRight.x - origin.x};
    cameraSize.boundaryY = {bottomLeft.y - origin.y, topLeft.y - origin.y};
  }
  return cameraSize;
}

CameraSize CameraController::GetCameraSize() { return ViewRectangle(Vec2(transform().position())); }
CameraSize CameraController::GetWorldCameraSize() { return ViewRectangle({0, 0}); }

void CameraController::Fields(FieldVisitor& v) {
  v("cameraSize", cameraSize);
  v("boundaryData", boundaryData);
  v("velDamp", velDamp);
  v("shakeVector", shakeVector);
  v("shake", shake);
  v("smallShake", smallShake);
  v("mediumShake", mediumShake);
  v("heavyShake", heavyShake);
  v("cameraIsShaking", cameraIsShaking);
  v("shakeFactor", shakeFactor);
  v("shakeDuration", shakeDuration, FieldRange::AtLeast(0));
  v("shakeSpeed", shakeSpeed);
  v("shakeAmplitude", shakeAmplitude);
}
