#include "presentation/AspectUtility.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(AspectUtility);

float AspectUtility::wantedAspectRatio = 1.3333333f;
Ref<Camera> AspectUtility::cam;
Ref<Camera> AspectUtility::backgroundCam;

void AspectUtility::OnCreate() {
  Camera* camera = GetComponent<Camera>();
  if (!camera) camera = Camera::main();
  if (!camera) {
    Log::Error("No camera available");
    return;
  }
  cam = camera;
  wantedAspectRatio = _wantedAspectRatio;
  SetCamera();
  appliedScreen_ = Screen();
}

void AspectUtility::OnUpdate() {
  if (cam.get() && Screen() != appliedScreen_) {
    appliedScreen_ = Screen();
    SetCamera();
  }
}

Vec2 AspectUtility::Screen() {
  Camera* camera = cam.get();
  return camera ? camera->ScreenSize() : Vec2(0, 0);
}

void AspectUtility::SetCamera() {
  Camera* camera = cam.get();
  if (!camera) return;
  const Vec2 screen = Screen();
  if (screen.x <= 0 || screen.y <= 0) return;
  const float current = screen.x / screen.y;
  const float a = static_cast<float>(static_cast<int>(current * 100)) / 100;
  const float b = static_cast<float>(static_cast<int>(wantedAspectRatio * 100)) / 100;
  if (a == b) {
    camera->rect = {0, 0, 1, 1};
    if (Camera* background = backgroundCam.get()) camera->world().Destroy(background->entity());
    return;
  }
  if (current > wantedAspectRatio) {
    const float inset = 1 - wantedAspectRatio / current;
    camera->rect = {inset * 0.5f, 0, 1 - inset, 1};
  } else {
    const float inset = 1 - current / wantedAspectRatio;
    camera->rect = {0, inset * 0.5f, 1, 1 - inset};
  }
  if (!backgroundCam || backgroundCam->isDestroying()) {
    Entity& e = camera->world().CreateEntity("BackgroundCam");
    Camera& background = e.AddComponent<Camera>();
    background.depth = -2147483648.0f;
    background.clearFlags = Camera::ClearFlags::SolidColor;
    background.clearColor = {0, 0, 0, 1};
    background.cullingMask = LayerMask{0};
    backgroundCam = background;
  }
}

int AspectUtility::screenHeight() { return static_cast<int>(cam->rect.h * Screen().y); }
int AspectUtility::screenWidth() { return static_cast<int>(cam->rect.w * Screen().x); }
int AspectUtility::xOffset() { return static_cast<int>(cam->rect.x * Screen().x); }
int AspectUtility::yOffset() { return static_cast<int>(cam->rect.y * Screen().y); }

Vec4 AspectUtility::screenRect() {
  const Vec2 s = Screen();
  return {cam->rect.x * s.x, cam->rect.y * s.y, cam->rect.w * s.x, cam->rect.h * s.y};
}

Vec3 AspectUtility::mousePosition() {
  const Vec2 p = Input::PointerPosition();
  return {p.x - static_cast<float>(xOffset()), p.y - static_cast<float>(yOffset()), 0};
}

Vec2 AspectUtility::guiMousePosition() {
  const Vec2 p = Input::PointerPosition();
  const Vec4 r = screenRect();
  return {std::clamp(p.x, r.x, r.x + r.z), std::clamp(p.y, r.y, r.y + r.w)};
}

void AspectUtility::Fields(FieldVisitor& v) { v("_wantedAspectRatio", _wantedAspectRatio); }
