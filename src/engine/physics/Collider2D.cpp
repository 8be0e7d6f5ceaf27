/*
 * Turns collider fields into Box2D shapes and answers queries against the fixtures made from them.
 * The enable, disable and destroy hooks only pass the collider to the world's PhysicsSystem.
 * BuildShapes maps local points through a ShapeFrame into body space and hands each finished shape
 * to a sink, while ShapeKey boils the frame, and for boxes and circles the fields too, down to
 * numbers that can be compared. Fields that give no usable shape are logged through Problem and
 * emit nothing.
 */
#include "engine/physics/Collider2D.h"

#include <box2d/box2d.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

RIFFRUN_REGISTER_COMPONENT(BoxCollider2D);
RIFFRUN_REGISTER_COMPONENT(CircleCollider2D);
RIFFRUN_REGISTER_COMPONENT(PolygonCollider2D);
RIFFRUN_REGISTER_COMPONENT(EdgeCollider2D);

namespace {

b2Vec2 B2(Vec2 v) { return {v.x, v.y}; }

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Shoelace sum: positive for a counter-clockwise outline, negative for a clockwise one. The unit
// square from (0,0) gives crosses 0 + 1 + 1 + 0 = 2, so an area of 1.
float SignedArea(const std::vector<Vec2>& p) {
  float a = 0;
  for (std::size_t i = 0; i < p.size(); ++i) a += Cross(p[i], p[(i + 1) % p.size()]);
  return a * 0.5f;
}

// Box2D merges points closer than its slop; dropping them first keeps the outline as drawn.
std::vector<Vec2> Transformed(const std::vector<Vec2>& points, Vec2 offset, const ShapeFrame& frame,
                              bool closed) {
  std::vector<Vec2> out;
  for (Vec2 p : points) {
    const Vec2 q = frame.Apply(p + offset);
    // Measured after mapping and from the last point kept, so a small scale can merge points, yet
    // a run of tiny steps still yields one once it has moved far enough.
    if (out.empty() || glm::distance(out.back(), q) > b2_linearSlop) out.push_back(q);
  }
  // In a closed outline the last point is also a neighbour of the first; an open line may end
  // where it began.
  if (closed && out.size() > 1 && glm::distance(out.front(), out.back()) <= b2_linearSlop) {
    out.pop_back();
  }
  return out;
}

bool Convex(const std::vector<Vec2>& p) {
  for (std::size_t i = 0; i < p.size(); ++i) {
    const Vec2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
    // Expects counter-clockwise order, where a negative cross is a right turn. Collinear points
    // give 0 and pass.
    if (Cross(b - a, c - b) < 0) return false;
  }
  return true;
}

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  // Points on the border count as inside, so a vertex that merely touches a candidate ear blocks
  // it.
  return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

// `n` must not exceed b2_maxPolygonVertices, the size of the local array. The shape lives on the
// stack, so the sink may use it only during the call.
void EmitPolygon(const Vec2* p, int n, const Collider2D::ShapeSink& sink) {
  b2Vec2 v[b2_maxPolygonVertices];
  for (int i = 0; i < n; ++i) v[i] = B2(p[i]);
  b2PolygonShape shape;
  shape.Set(v, n);
  sink(shape);
}

// Ear clipping of a counter-clockwise simple outline; slivers too thin for Box2D are dropped.
void EmitTriangles(std::vector<Vec2> p, const Collider2D::ShapeSink& sink) {
  while (p.size() >= 3) {
    const std::size_t n = p.size();
    std::size_t ear = n;
    // Takes the first convex corner whose triangle holds no other vertex. In the L (0,0) (2,0)
    // (2,1) (1,1) (1,2) (0,2), corner (0,0) is refused because (1,1) lies on the line from (2,0)
    // to (0,2); corner (2,0) is cut first.
    for (std::size_t i = 0; i < n && ear == n; ++i) {
      const Vec2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
      if (Cross(b - a, c - b) <= 0) continue;
      bool empty = true;
      for (std::size_t j = 0; j < n && empty; ++j) {
        if (j != i && j != (i + 1) % n && j != (i + n - 1) % n) empty = !InTriangle(p[j], a, b, c);
      }
      if (empty) ear = i;
    }
    if (ear == n) return;  // self-intersecting: what was cut so far stays
    const Vec2 tri[3] = {p[(ear + n - 1) % n], p[ear], p[(ear + 1) % n]};
    // The cross is twice the triangle's area, hence the factor 2. The corner is erased even when
    // its sliver is dropped, so every pass shortens the outline and the loop ends.
    if (Cross(tri[1] - tri[0], tri[2] - tri[0]) > 2 * b2_linearSlop * b2_linearSlop) {
      EmitPolygon(tri, 3, sink);
    }
    p.erase(p.begin() + static_cast<std::ptrdiff_t>(ear));
  }
}

}  // namespace

// ---- Collider2D ----------------------------------------------------------------------------

void Collider2D::Fields(FieldVisitor& v) {
  v("isTrigger", isTrigger);
  v("offset", offset);
  v("sharedMaterial", sharedMaterial);
}

void Collider2D::OnEnable() { PhysicsSystem::Of(world()).Enable(*this); }
void Collider2D::OnDisable() { PhysicsSystem::Of(world()).Disable(*this); }
void Collider2D::OnDestroy() { PhysicsSystem::Of(world()).Forget(*this); }

void Collider2D::Rebuild() {
  // A disabled collider can wait: OnEnable hands it over again.
  if (!isActiveAndEnabled()) return;
  PhysicsSystem& system = PhysicsSystem::Of(world());
  system.FlushPending();
  system.DestroyShapes(*this, false);
  system.Enable(*this);
  system.FlushPending();
}

void Collider2D::ShapeKey(const ShapeFrame& frame, std::vector<float>& key) const {
  key.insert(key.end(), {frame.col0.x, frame.col0.y, frame.col1.x, frame.col1.y, frame.origin.x,
                         frame.origin.y});
}

void Collider2D::Problem(const std::string& what) const {
  Log::Error(std::string(TypeName()) + " on '" + entity().Path() + "': " + what);
}

Bounds2D Collider2D::bounds() const {
  // Shapes of a collider enabled just now may still be queued; flushing first lets the loop below
  // see them.
  if (isActiveAndEnabled()) PhysicsSystem::Of(world()).FlushPending();
  Bounds2D out;
  bool any = false;
  for (const b2Fixture* f : fixtures_) {
    const b2Shape* shape = f->GetShape();
    for (int child = 0; child < shape->GetChildCount(); ++child) {
      b2AABB box;
      shape->ComputeAABB(&box, f->GetBody()->GetTransform(), child);
      const Vec2 lo(box.lowerBound.x, box.lowerBound.y), hi(box.upperBound.x, box.upperBound.y);
      // The first box replaces the zero default. Merging with it instead would stretch a box
      // spanning 3 to 4 into 0 to 4.
      out.min = any ? glm::min(out.min, lo) : lo;
      out.max = any ? glm::max(out.max, hi) : hi;
      any = true;
    }
  }
  // Without shapes the result is an empty box at the entity's position.
  if (!any) {
    const Vec3 p = transform().position();
    out.min = out.max = Vec2(p.x, p.y);
  }
  return out;
}

bool Collider2D::IsTouching(const Collider2D& other) const {
  if (fixtures_.empty()) return false;
  // The list covers the whole body, including contacts of other colliders on it, so both ends are
  // compared below, in either order.
  for (const b2ContactEdge* e = fixtures_.front()->GetBody()->GetContactList(); e; e = e->next) {
    const b2Contact* c = e->contact;
    // Box2D keeps a contact as soon as the bounding boxes overlap, before the shapes really meet.
    if (!c->IsTouching()) continue;
    const Collider2D* a = ColliderOf(c->GetFixtureA());
    const Collider2D* b = ColliderOf(c->GetFixtureB());
    if ((a == this && b == &other) || (a == &other && b == this)) return true;
  }
  return false;
}

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
  if (fixtures_.empty()) return false;
  for (const b2Fixture* f : fixtures_) {
    if (f->TestPoint(B2(worldPoint))) return true;
  }
  return Encloses(worldPoint);
}

// ---- Shapes --------------------------------------------------------------------------------

void BoxCollider2D::Fields(FieldVisitor& v) {
  Collider2D::Fields(v);
  v("size", size);
}

void BoxCollider2D::BuildShapes(const ShapeFrame& frame, const ShapeSink& sink) const {
  const Vec2 h = size * 0.5f;
  const std::vector<Vec2> corners =
      Transformed({{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}}, offset, frame, true);
  // Tested on `size` itself because two negative sides would still give a valid outline, turned by
  // half a circle. The negated form also rejects NaN.
  if (!(size.x > 0 && size.y > 0) || corners.size() < 4 ||
      std::abs(SignedArea(corners)) < b2_linearSlop * b2_linearSlop) {
    Problem("field 'size' must be positive in both axes (and so must the entity's scale)");
    return;
  }
  EmitPolygon(corners.data(), 4, sink);
}

void BoxCollider2D::ShapeKey(const ShapeFrame& frame, std::vector<float>& key) const {
  // A centred box looks the same mirrored; the doubled angle of its x axis ignores a half turn.
  const Vec2 c = frame.Apply(offset);
  const float ax = glm::length(frame.col0), ay = glm::length(frame.col1);
  // The fallback avoids dividing by zero on a collapsed axis. A half turn makes d (-1, 0), which
  // gives the same last two numbers, 1 and 0, as (1, 0); a quarter turn gives -1 and 0.
  const Vec2 d = ax > 0 ? frame.col0 / ax : Vec2(1, 0);
  key.insert(key.end(), {c.x, c.y, ax * size.x, ay * size.y, d.x * d.x - d.y * d.y, 2 * d.x * d.y});
}

void CircleCollider2D::Fields(FieldVisitor& v) {
  Collider2D::Fields(v);
  v("radius", radius);
}

void CircleCollider2D::BuildShapes(const ShapeFrame& frame, const ShapeSink& sink) const {
  b2CircleShape shape;
  shape.m_p = B2(frame.Apply(offset));
  // A circle cannot become an ellipse, so the larger axis scale wins: radius 0.5 under scale (2,
  // 3) becomes 1.5.
  shape.m_radius = radius * std::max(glm::length(frame.col0), glm::length(frame.col1));
  if (!(shape.m_radius > b2_linearSlop)) {
    Problem("field 'radius' must be positive (and so must the entity's scale)");
    return;
  }
  sink(shape);
}

// Rotation and mirroring show up only through the mapped centre, so turning a circle with no
// offset leaves its key unchanged.
void CircleCollider2D::ShapeKey(const ShapeFrame& frame, std::vector<float>& key) const {
  const Vec2 c = frame.Apply(offset);
  key.insert(key.end(),
             {c.x, c.y, radius * std::max(glm::length(frame.col0), glm::length(frame.col1))});
}

void PolygonCollider2D::Fields(FieldVisitor& v) {
  Collider2D::Fields(v);
  v("points", points);
}

void PolygonCollider2D::BuildShapes(const ShapeFrame& frame, const ShapeSink& sink) const {
  std::vector<Vec2> p = Transformed(points, offset, frame, true);
  const float area = p.size() >= 3 ? SignedArea(p) : 0;
  if (std::abs(area) < b2_linearSlop * b2_linearSlop) {
    Problem("field 'points' must outline an area with at least 3 distinct points");
    return;
  }
  // Both Convex and EmitTriangles need counter-clockwise order, which a mirrored frame or a
  // clockwise drawing reverses.
  if (area < 0) std::reverse(p.begin(), p.end());
  if (p.size() <= b2_maxPolygonVertices && Convex(p)) {
    EmitPolygon(p.data(), static_cast<int>(p.size()), sink);
  } else {
    EmitTriangles(std::move(p), sink);
  }
}

void EdgeCollider2D::Fields(FieldVisitor& v) {
  Collider2D::Fields(v);
  v("points", points);
}

void EdgeCollider2D::BuildShapes(const ShapeFrame& frame, const ShapeSink& sink) const {
  const std::vector<Vec2> p = Transformed(points, offset, frame, false);
  if (p.size() < 2) {
    Problem("field 'points' needs at least 2 distinct points");
    return;
  }
  // n points give n - 1 separate segments; an outline is closed only if its first point is
  // repeated at the end.
  for (std::size_t i = 0; i + 1 < p.size(); ++i) {
    b2EdgeShape edge;
    edge.SetTwoSided(B2(p[i]), B2(p[i + 1]));
    sink(edge);
  }
}

}  // namespace engine
