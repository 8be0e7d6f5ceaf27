/*
 * Fits a camera's viewport to a wanted width-to-height ratio by insetting it at the sides or at
 * top and bottom. Camera, ratio and band camera sit in one record per world, which the creation
 * hook fills and the static queries read. The update hook applies the ratio again when the screen
 * size changes.
 */
#include "presentation/AspectUtility.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(AspectUtility);

AspectUtility::Kept* AspectUtility::Current() {
  World* world = World::Current();
  return world ? &world->State<Kept>() : nullptr;
}

Camera* AspectUtility::backgroundCamera() {
  Kept* kept = Current();
  return kept ? kept->backgroundCam.get() : nullptr;
}

void AspectUtility::OnCreate() {
  Camera* camera = GetComponent<Camera>();
  // A camera on the same entity comes first; the main camera is the fallback.
  if (!camera) camera = Camera::main();
  if (!camera) {
    Log::Error("No camera available");
    return;
  }
  Kept& kept = world().State<Kept>();
  kept.cam = camera;
  kept.wantedAspectRatio = _wantedAspectRatio;
  Apply(kept);
  appliedScreen_ = Screen(kept);
}

void AspectUtility::OnUpdate() {
  Kept& kept = world().State<Kept>();
  if (kept.cam.get() && Screen(kept) != appliedScreen_) {
    appliedScreen_ = Screen(kept);
    Apply(kept);
  }
}

Vec2 AspectUtility::Screen(const Kept& kept) {
  Camera* camera = kept.cam.get();
  return camera ? camera->ScreenSize() : Vec2(0, 0);
}

void AspectUtility::SetCamera() {
  if (Kept* kept = Current()) Apply(*kept);
}

void AspectUtility::Apply(Kept& kept) {
  Camera* camera = kept.cam.get();
  if (!camera) return;
  const Vec2 screen = Screen(kept);
  // An empty screen has no ratio and would divide by zero, so the viewport stays as it was.
  if (screen.x <= 0 || screen.y <= 0) return;
  const float current = screen.x / screen.y;
  const float wanted = kept.wantedAspectRatio;
  // Cutting both ratios to hundredths lets near matches count as equal: 1366 by 768 (1.7786) and
  // 16:9 (1.7777) both give 1.77, so no bands appear.
  const float a = static_cast<float>(static_cast<int>(current * 100)) / 100;
  const float b = static_cast<float>(static_cast<int>(wanted * 100)) / 100;
  if (a == b) {
    camera->rect = {0, 0, 1, 1};
    if (Camera* background = kept.backgroundCam.get()) camera->world().Destroy(background->entity());
    return;
  }
  if (current > wanted) {
    // The screen is too wide, so the bands go left and right. For 4:3 on 1920 by 1080 the inset is
    // 1 - 1.3333 / 1.7778 = 0.25: the picture starts at 0.125 and is 0.75 wide.
    const float inset = 1 - wanted / current;
    camera->rect = {inset * 0.5f, 0, 1 - inset, 1};
  } else {
    // Here the bands go above and below: 4:3 on a square screen gives an inset of 0.25 and a
    // height of 0.75.
    const float inset = 1 - current / wanted;
    camera->rect = {0, inset * 0.5f, 1, 1 - inset};
  }
  // A band camera already being destroyed counts as gone; reusing it would leave the bands without
  // a camera once the destruction lands.
  if (!kept.backgroundCam || kept.backgroundCam->isDestroying()) {
    Entity& e = camera->world().CreateEntity("BackgroundCam");
    Camera& background = e.AddComponent<Camera>();
    background.depth = -2147483648.0f;
    background.clearFlags = Camera::ClearFlags::SolidColor;
    background.clearColor = {0, 0, 0, 1};
    background.cullingMask = LayerMask{0};
    kept.backgroundCam = background;
  }
}

Vec4 AspectUtility::screenRect() {
  Kept* kept = Current();
  const Camera* cam = kept ? kept->cam.get() : nullptr;
  if (!cam) return {0, 0, 0, 0};
  const Vec2 s = Screen(*kept);
  // Viewport fractions become pixels: x 0.125 and width 0.75 on a 1920 wide screen give 240 and
  // 1440.
  return {cam->rect.x * s.x, cam->rect.y * s.y, cam->rect.w * s.x, cam->rect.h * s.y};
}

int AspectUtility::xOffset() { return static_cast<int>(screenRect().x); }
int AspectUtility::yOffset() { return static_cast<int>(screenRect().y); }
int AspectUtility::screenWidth() { return static_cast<int>(screenRect().z); }
int AspectUtility::screenHeight() { return static_cast<int>(screenRect().w); }

// Measured from the viewport's corner, so over a band it can be negative: a pointer at x 100 with
// an offset of 240 gives -140.
Vec3 AspectUtility::mousePosition() {
  const Vec2 p = Input::PointerPosition();
  return {p.x - static_cast<float>(xOffset()), p.y - static_cast<float>(yOffset()), 0};
}

// Stays in screen pixels and is held at the picture's edge: with the same offset, a pointer at x
// 100 becomes 240.
Vec2 AspectUtility::guiMousePosition() {
  const Vec2 p = Input::PointerPosition();
  const Vec4 r = screenRect();
  return {std::clamp(p.x, r.x, r.x + r.z), std::clamp(p.y, r.y, r.y + r.w)};
}

void AspectUtility::Fields(FieldVisitor& v) {
  // Wider than any screen is no aspect, and its hundredths no longer fit an int.
  v("_wantedAspectRatio", _wantedAspectRatio, FieldRange{0, 100, true});
}
