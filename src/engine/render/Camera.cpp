/*
 * Maps between world units and screen pixels for an orthographic camera, and finds the main camera
 * of the current world. Every conversion starts from pixelRect, the camera's share of the screen,
 * and UnitsPerPixel, the scale that fits twice orthographicSize into that share's height. World y
 * goes up and screen y goes down, so each conversion between the two flips it.
 */
#include "engine/render/Camera.h"

#include "engine/core/World.h"
#include "engine/render/Display.h"
#include "engine/render/RenderSystem.h"

namespace engine {

RIFFRUN_REGISTER_COMPONENT(Camera);

void Camera::JoinLists() { world().Live<Camera>().Add(*this, live_); }

Camera* Camera::main() {
  World* world = World::Current();
  if (!world) return nullptr;
  for (Entity* e : world->FindAllWithTag("MainCamera")) {
    if (Camera* c = e->GetComponent<Camera>(); c && c->enabled()) return c;
  }
  return nullptr;
}

Vec2 Camera::ScreenSize() const {
  if (const RenderSystem* render = world().GetSystem<RenderSystem>()) return render->display().size();
  return {1280, 720};
}

// The normalised rect counts y from the bottom and the result from the top, hence 1 - y1. On a
// 1280x720 screen, y = 0.5 with h = 0.5 gives a top edge of 0 and a height of 360, the upper half.
PixelRect Camera::pixelRect(Vec2 screen) const {
  // The rect is clamped to the screen, as a viewport partly off screen shows only its visible part.
  const float x0 = std::clamp(rect.x, 0.0f, 1.0f), x1 = std::clamp(rect.x + rect.w, 0.0f, 1.0f);
  const float y0 = std::clamp(rect.y, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.h, 0.0f, 1.0f);
  return {x0 * screen.x, (1.0f - y1) * screen.y, (x1 - x0) * screen.x, (y1 - y0) * screen.y};
}

// An orthographicSize of 5 over 720 pixels gives 10 / 720, or 72 pixels a unit. A rect with no
// height gives 0 rather than a division by zero, and callers must allow for that.
float Camera::UnitsPerPixel(Vec2 screen) const {
  const PixelRect p = pixelRect(screen);
  return p.h > 0 ? 2.0f * orthographicSize / p.h : 0.0f;
}

Rect Camera::ViewBounds(Vec2 screen) const {
  const PixelRect p = pixelRect(screen);
  const float upp = UnitsPerPixel(screen);
  const Vec2 half(p.w * upp * 0.5f, orthographicSize);
  const Vec2 centre(transform().position());
  return {centre - half, centre + half};
}

Mat4 Camera::WorldToScreenMatrix(Vec2 screen) const {
  const PixelRect p = pixelRect(screen);
  const float upp = UnitsPerPixel(screen);
  const float ppu = upp > 0 ? 1.0f / upp : 0.0f;
  const Vec3 c = transform().position();
  // Columns: x goes right, y goes up the world and down the screen.
  Mat4 m(1.0f);
  // The translation puts the camera's position at the middle of its rect. With 72 pixels a unit on
  // a full 1280x720 screen and the camera at (2, 1), the point (3, 2) lands on (712, 288). At a
  // scale of 0 every point falls on that middle.
  m[0][0] = ppu;
  m[1][1] = -ppu;
  m[3][0] = p.x + p.w * 0.5f - c.x * ppu;
  m[3][1] = p.y + p.h * 0.5f + c.y * ppu;
  return m;
}

Vec2 Camera::WorldToScreenPoint(Vec3 world, Vec2 screen) const {
  return Vec2(WorldToScreenMatrix(screen) * Vec4(world.x, world.y, 0, 1));
}

// Undoes WorldToScreenMatrix by hand, so a change to the scale or the flip there must be made here
// too.
Vec3 Camera::ScreenToWorldPoint(Vec2 pixels, Vec2 screen) const {
  const PixelRect p = pixelRect(screen);
  const float upp = UnitsPerPixel(screen);
  const Vec3 c = transform().position();
  return {c.x + (pixels.x - p.x - p.w * 0.5f) * upp, c.y - (pixels.y - p.y - p.h * 0.5f) * upp, 0};
}

Vec3 Camera::ViewportToWorldPoint(Vec2 viewport, Vec2 screen) const {
  const Rect view = ViewBounds(screen);
  const Vec2 p = view.min + viewport * view.size();
  return {p.x, p.y, 0};
}

void Camera::Fields(FieldVisitor& v) {
  v("orthographicSize", orthographicSize, FieldRange::Above(0));
  v("rect", rect);
  v("depth", depth);
  v("clearColor", clearColor);
  v("clearFlags", clearFlags);
  v("cullingMask", cullingMask);
}

}  // namespace engine
