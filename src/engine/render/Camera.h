#pragma once
#include "engine/core/Component.h"
#include "engine/core/LiveList.h"
#include "engine/render/Rect.h"

namespace engine {

/// Part of the screen, normalised: (0, 0) is the bottom-left corner, (1, 1) the top-right.
struct ViewportRect {
  float x = 0, y = 0, w = 1, h = 1;
  void Fields(FieldVisitor& v) {
    v("x", x);
    v("y", y);
    v("w", w);
    v("h", h);
  }
};

/// A screen rectangle in pixels, (x, y) its top-left corner, y running down.
struct PixelRect {
  float x = 0, y = 0, w = 0, h = 0;
};

/// An orthographic camera looking down -z at its entity's x and y; rotation is ignored.
class Camera : public Component {
  RIFFRUN_COMPONENT(Camera)
 public:
  enum class ClearFlags { SolidColor, Nothing };

  /// Half the height of the view in units.
  float orthographicSize = 5;
  ViewportRect rect;
  /// Lower depths draw first.
  float depth = 0;
  Color clearColor{0, 0, 0, 1};
  ClearFlags clearFlags = ClearFlags::SolidColor;
  /// Layers of the entities it draws.
  LayerMask cullingMask{-1};

  /// The first active camera tagged "MainCamera" in the current world, or nullptr.
  static Camera* main();

  // Conversions for a screen of `screen` pixels. Screen points are in pixels from the top-left;
  // world points come back with z = 0.
  PixelRect pixelRect(Vec2 screen) const;
  /// The world rectangle it sees.
  Rect ViewBounds(Vec2 screen) const;
  /// World units to screen pixels.
  Mat4 WorldToScreenMatrix(Vec2 screen) const;
  Vec2 WorldToScreenPoint(Vec3 world, Vec2 screen) const;
  Vec3 ScreenToWorldPoint(Vec2 pixels, Vec2 screen) const;
  /// (0, 0) is the bottom-left of this camera's rect, (1, 1) its top-right.
  Vec3 ViewportToWorldPoint(Vec2 viewport, Vec2 screen) const;

  // The same for the world's display (1280x720 when the world has no RenderSystem).
  Vec2 WorldToScreenPoint(Vec3 world) const { return WorldToScreenPoint(world, ScreenSize()); }
  Vec3 ScreenToWorldPoint(Vec2 pixels) const { return ScreenToWorldPoint(pixels, ScreenSize()); }
  Vec3 ViewportToWorldPoint(Vec2 viewport) const { return ViewportToWorldPoint(viewport, ScreenSize()); }
  Vec2 ScreenSize() const;

  void Fields(FieldVisitor& v) override;

 protected:
  void JoinLists() override;

 private:
  /// World units per screen pixel.
  float UnitsPerPixel(Vec2 screen) const;
  LiveSlot<Camera> live_;
};

}  // namespace engine

RIFFRUN_ENUM(engine::Camera::ClearFlags, {{"SolidColor", 0}, {"Nothing", 1}});
