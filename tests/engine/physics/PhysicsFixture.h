#pragma once
// A world with physics, stepped by an explicit time, and small builders for bodies.
#include <optional>
#include <string>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"
#include "support/WorldFixture.h"

/// Writes every contact event its entity hears as "kind:other", and whether Box2D was still
/// inside its step when it heard it.
class ContactLog : public engine::Component {
  RIFFRUN_COMPONENT(ContactLog)
 public:
  std::vector<std::string> events;
  bool heardInsideStep = false;
  engine::Collision2D lastCollision;

  void OnTriggerBegin(engine::Entity& other) override { Note("trigger+", other); }
  void OnTriggerEnd(engine::Entity& other) override { Note("trigger-", other); }
  void OnCollisionBegin(const engine::Collision2D& c) override {
    lastCollision = c;
    Note("collision+", *c.other);
  }
  void OnCollisionEnd(const engine::Collision2D& c) override { Note("collision-", *c.other); }
  int Count(const std::string& event) const {
    int n = 0;
    for (const auto& e : events) n += e == event;
    return n;
  }

 private:
  void Note(const char* kind, engine::Entity& other) {
    events.push_back(std::string(kind) + ":" + other.name());
    if (world().GetSystem<engine::PhysicsSystem>()->box2d().IsLocked()) heardInsideStep = true;
  }
};

class PhysicsTest : public WorldTest {
 protected:
  engine::PhysicsSystem& physics = world.AddSystem<engine::PhysicsSystem>(world);

  /// A box entity at `position`; with a body of `type` unless it is to stay a static collider.
  engine::Entity& Box(
      const std::string& name, engine::Vec2 position, engine::Vec2 size,
      std::optional<engine::RigidbodyType2D> type = engine::RigidbodyType2D::Dynamic) {
    engine::Entity& e = world.CreateEntity(name);
    e.transform().SetLocalPosition({position, 0});
    if (type) e.AddComponent<engine::Rigidbody2D>().SetBodyType(*type);
    e.AddComponent<engine::BoxCollider2D>().size = size;
    return e;
  }
  engine::Entity& Ground(float top = 0, float width = 40) {
    return Box("Ground", {0, top - 0.5f}, {width, 1}, std::nullopt);
  }
  static engine::Vec2 Pos(const engine::Entity& e) {
    const engine::Vec3 p = e.transform().position();
    return {p.x, p.y};
  }
  static engine::Rigidbody2D& Body(engine::Entity& e) {
    return *e.GetComponent<engine::Rigidbody2D>();
  }
};
