#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsMaterial2D.h"

class b2Body;
class b2Fixture;
class b2Shape;

namespace engine {

class PhysicsSystem;
class Rigidbody2D;
class Tilemap;

/// An axis-aligned box in world units.
struct Bounds2D {
  Vec2 min{0, 0};
  Vec2 max{0, 0};
  Vec2 center() const { return (min + max) * 0.5f; }
  Vec2 size() const { return max - min; }
  bool Contains(Vec2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
};

/// Maps a collider's local points (its entity's space, offset included) into the space of the
/// body it is attached to: scale, mirroring and a child's pose relative to the body.
struct ShapeFrame {
  Vec2 col0{1, 0};
  Vec2 col1{0, 1};
  Vec2 origin{0, 0};
  Vec2 Apply(Vec2 p) const { return origin + col0 * p.x + col1 * p.y; }
  /// A mirrored frame turns counter-clockwise outlines clockwise.
  bool Flips() const { return col0.x * col1.y - col0.y * col1.x < 0; }
};

/// The shape of a collider, attached to the Rigidbody2D on its entity or nearest ancestor, or to
/// a static body of its own when there is none. Disabling it removes it from the world; enabling
/// it builds it again from its current fields and material.
class Collider2D : public Component {
 public:
  bool isTrigger = false;
  Vec2 offset{0, 0};
  /// "physics/NAME.json"; none means friction 0.4, bounciness 0.
  Asset<PhysicsMaterial2D> sharedMaterial;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// The body this collider is part of, or nullptr for a static collider.
  Rigidbody2D* attachedRigidbody() const { return attached_; }
  /// World bounds of the shapes as they were after the last step.
  Bounds2D bounds() const;
  bool IsTouching(const Collider2D& other) const;
  /// Inside one of the shapes, or inside the solid cells of a tilemap.
  bool OverlapPoint(Vec2 worldPoint) const;
  /// Builds the shapes again after fields were changed at run time.
  void Rebuild();

  /// Emits shapes in body space; `frame` maps local points there.
  using ShapeSink = std::function<void(const b2Shape&)>;

 protected:
  virtual void BuildShapes(const ShapeFrame& frame, const ShapeSink& sink) const = 0;
  /// Numbers that change exactly when the built shapes would; the frame's by default, so a
  /// collider is rebuilt whenever its entity's scale, mirroring or pose on the body changes.
  virtual void ShapeKey(const ShapeFrame& frame, std::vector<float>& key) const;
  /// Whether a world point lies inside solid parts that have no shape of their own (the cells
  /// inside tile outlines); queries count such a point as touching.
  virtual bool Encloses(Vec2 /*worldPoint*/) const { return false; }
  /// Logs a problem with this collider's fields once per build.
  void Problem(const std::string& what) const;

 private:
  friend class PhysicsSystem;
  std::vector<b2Fixture*> fixtures_;
  b2Body* ownBody_ = nullptr;  // the static body of a collider without a Rigidbody2D
  Rigidbody2D* attached_ = nullptr;
  std::vector<float> key_;
  int layer_ = 0;
  bool pending_ = false;
  std::size_t staticIndex_ = SIZE_MAX;
};

class BoxCollider2D final : public Collider2D {
  RIFFRUN_COMPONENT(BoxCollider2D)
 public:
  Vec2 size{1, 1};
  void Fields(FieldVisitor& v) override;

 protected:
  void BuildShapes(const ShapeFrame& frame, const ShapeSink& sink) const override;
  void ShapeKey(const ShapeFrame& frame, std::vector<float>& key) const override;
};

class CircleCollider2D final : public Collider2D {
  RIFFRUN_COMPONENT(CircleCollider2D)
 public:
  float radius = 0.5f;
  void Fields(FieldVisitor& v) override;

 protected:
  void BuildShapes(const ShapeFrame& frame, const ShapeSink& sink) const override;
  void ShapeKey(const ShapeFrame& frame, std::vector<float>& key) const override;
};

/// A closed outline; concave ones are split into triangles.
class PolygonCollider2D final : public Collider2D {
  RIFFRUN_COMPONENT(PolygonCollider2D)
 public:
  std::vector<Vec2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
  void Fields(FieldVisitor& v) override;

 protected:
  void BuildShapes(const ShapeFrame& frame, const ShapeSink& sink) const override;
};

/// An open line of two-sided segments; it has no area, so points never lie inside it.
class EdgeCollider2D final : public Collider2D {
  RIFFRUN_COMPONENT(EdgeCollider2D)
 public:
  std::vector<Vec2> points{{-0.5f, 0}, {0.5f, 0}};
  void Fields(FieldVisitor& v) override;

 protected:
  void BuildShapes(const ShapeFrame& frame, const ShapeSink& sink) const override;
};

/// Outlines of the solid cells of the Tilemap on the same entity, as one-sided loops (solid
/// inside), so bodies slide along runs of tiles without catching on the seams between them.
/// Call Rebuild() after changing the tiles.
class TilemapCollider2D final : public Collider2D {
  RIFFRUN_COMPONENT(TilemapCollider2D)
 public:
  void Require(Requirements& r) const override;

 protected:
  void BuildShapes(const ShapeFrame& frame, const ShapeSink& sink) const override;
  bool Encloses(Vec2 worldPoint) const override;

 private:
  // The cells as they were when the outlines were built, so queries agree with the shapes.
  mutable std::vector<bool> builtCells_;
  mutable int builtWidth_ = 0;
  mutable float builtCellSize_ = 1;
};

/// The outlines around the solid cells of `map` in cell units, counter-clockwise around solid
/// ground (clockwise around holes), with no vertex between two collinear edges.
std::vector<std::vector<Vec2>> TileOutlines(const Tilemap& map);

}  // namespace engine
