/*
 * Checks arguments and hands queries on to the PhysicsSystem of the current world. The overlap
 * calls for circles and boxes share two helpers, Circle and Box, which validate, build the Box2D
 * shape and turn the colliders found into entities; the single-result forms take the front of a
 * list already cut to one. Without a current world or physics system the queries come back empty.
 */
#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Limits.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {
namespace {

// Looks the system up without creating it, unlike PhysicsSystem::Of, so the callers must handle
// null.
PhysicsSystem* Current() {
  World* world = World::Current();
  return world ? world->GetSystem<PhysicsSystem>() : nullptr;
}

/// A query about a point Box2D cannot take is refused with a log line.
bool Refused(const char* call, Vec2 point) {
  if (physics::InWorld(point)) return false;
  return physics::Refuse("Physics2D", call, physics::Text(point), "not finite or beyond the world's bounds");
}

std::vector<Entity*> Entities(const std::vector<Collider2D*>& colliders) {
  std::vector<Entity*> out;
  for (Collider2D* c : colliders) out.push_back(&c->entity());
  return out;
}

// A negative or NaN radius fails `radius >= 0` and gives an empty result without a log line; only
// a bad centre is logged. The centre is tested last, so nothing is logged when there is no system.
std::vector<Entity*> Circle(Vec2 center, float radius, LayerMask mask, bool triggers, bool first) {
  PhysicsSystem* s = Current();
  if (!s || !(radius >= 0) || !physics::Within(radius, physics::kWorldBound) || Refused("OverlapCircle", center)) {
    return {};
  }
  // A circle of no radius is its centre point, which Box2D cannot take as a shape.
  if (radius == 0) return Entities(s->OverlapPoint(center, mask, triggers, first));
  b2CircleShape shape;
  shape.m_radius = radius;
  b2Transform xf;
  xf.Set({center.x, center.y}, 0);
  return Entities(s->Overlap(shape, xf, mask, triggers, first));
}

std::vector<Entity*> Box(Vec2 center, Vec2 size, float angle, LayerMask mask, bool triggers,
                         bool first) {
  PhysicsSystem* s = Current();
  if (!s || !(size.x > 0 && size.y > 0) || !physics::Within(size, physics::kWorldBound) ||
      !physics::Within(angle, physics::kMagnitudeBound) || Refused("OverlapBox", center)) {
    return {};
  }
  b2PolygonShape shape;
  // SetAsBox takes half extents: a size of 2 by 1 passes 1 and 0.5.
  shape.SetAsBox(size.x * 0.5f, size.y * 0.5f);
  b2Transform xf;
  xf.Set({center.x, center.y}, glm::radians(angle));
  return Entities(s->Overlap(shape, xf, mask, triggers, first));
}

Entity* First(const std::vector<Entity*>& found) { return found.empty() ? nullptr : found.front(); }

}  // namespace

std::optional<RaycastHit2D> Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance,
                                               LayerMask mask) {
  PhysicsSystem* s = Current();
  if (!s) return std::nullopt;
  auto refuse = [&](const char* why) {
    physics::Refuse("Physics2D", "Raycast",
                    physics::Text(origin) + ", " + physics::Text(direction) + ", " + physics::Text(distance), why);
    return std::nullopt;
  };
  // Distance is tested for NaN alone, because infinity is the default and means an endless ray.
  // The bound on direction keeps its squared length within a float.
  if (!physics::InWorld(origin) || !physics::Within(direction, physics::kMagnitudeBound) || std::isnan(distance)) {
    return refuse("not finite or beyond the world's bounds");
  }
  // The end is where the system will put it; far from the origin a short ray rounds to none.
  const float length = glm::length(direction);
  // Uses the same cap as PhysicsSystem::Raycast. From x = 50000 a ray of 0.001 along x ends where
  // it began, since floats there lie about 0.004 apart, and is refused. A zero direction also
  // gives end == origin.
  const Vec2 end = length > 0 ? origin + direction / length * std::min(distance, physics::kWorldBound) : origin;
  if (!(distance > 0) || end == origin) return refuse("a ray of no length");
  return s->Raycast(origin, direction, distance, mask);
}

Entity* Physics2D::OverlapCircle(Vec2 center, float radius, LayerMask mask, bool includeTriggers) {
  return First(Circle(center, radius, mask, includeTriggers, true));
}

std::vector<Entity*> Physics2D::OverlapCircleAll(Vec2 center, float radius, LayerMask mask,
                                                 bool includeTriggers) {
  return Circle(center, radius, mask, includeTriggers, false);
}

Entity* Physics2D::OverlapBox(Vec2 center, Vec2 size, float angle, LayerMask mask,
                              bool includeTriggers) {
  return First(Box(center, size, angle, mask, includeTriggers, true));
}

std::vector<Entity*> Physics2D::OverlapBoxAll(Vec2 center, Vec2 size, float angle, LayerMask mask,
                                              bool includeTriggers) {
  return Box(center, size, angle, mask, includeTriggers, false);
}

Entity* Physics2D::OverlapPoint(Vec2 point, LayerMask mask, bool includeTriggers) {
  PhysicsSystem* s = Current();
  if (!s || Refused("OverlapPoint", point)) return nullptr;
  const auto found = s->OverlapPoint(point, mask, includeTriggers, true);
  return found.empty() ? nullptr : &found.front()->entity();
}

// Goes through the collider's own world, not the current one, and creates the physics system if
// need be, so that the pair is remembered even before anything else has asked for physics.
void Physics2D::IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore) {
  PhysicsSystem::Of(a.world()).IgnoreCollision(a, b, ignore);
}

void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (PhysicsSystem* s = Current()) s->IgnoreLayerCollision(layerA, layerB, ignore);
}

Vec2 Physics2D::gravity() {
  PhysicsSystem* s = Current();
  // The fallback equals the gravity a new PhysicsSystem starts with before it reads its settings.
  return s ? s->gravity() : Vec2(0, -9.81f);
}

void Physics2D::SetGravity(Vec2 gravity) {
  if (!physics::Within(gravity, physics::kMagnitudeBound)) {
    physics::Refuse("Physics2D", "SetGravity", physics::Text(gravity), "not finite or too large");
    return;
  }
  if (PhysicsSystem* s = Current()) s->SetGravity(gravity);
}

}  // namespace engine
