#pragma once
// Combat on real physics, stepped by an explicit time: the game's templates and physics layers,
// audio without a device, scripted input, and small builders for the scenery.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/IDamageReporter.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Assets.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"
#include "support/WorldFixture.h"

/// Counts the damage it takes, hit by hit.
class DamageProbe final : public engine::Component, public IDamageReporter {
  RIFFRUN_COMPONENT(DamageProbe)
 public:
  std::vector<int> hits;
  void TakeDamage(int damagePoints) override { hits.push_back(damagePoints); }
  int total() const {
    int sum = 0;
    for (int h : hits) sum += h;
    return sum;
  }
};

class CombatTest : public WorldTest {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  CombatTest() {
    world.AddSystem<engine::PhysicsSystem>(world);
    world.AddSystem<engine::AudioSystem>(world, engine::AudioBackend::None);
    world.AddSystem<engine::InputSystem>(world, engine::InputSystem::Mode::Scripted);
  }

  static int Layer(const std::string& name) { return engine::Layers::NameToLayer(name); }

  /// A static box from `min` to `max`.
  engine::Entity& Solid(const std::string& name, const std::string& tag, const std::string& layer, engine::Vec2 min,
                        engine::Vec2 max, bool trigger = false) {
    engine::Entity& e = world.CreateEntity(name);
    e.SetTag(tag);
    e.SetLayer(Layer(layer));
    e.transform().SetLocalPosition({(min + max) * 0.5f, 0});
    auto& box = e.AddComponent<engine::BoxCollider2D>();
    box.size = max - min;
    box.isTrigger = trigger;
    return e;
  }

  /// A template instance, built without a single complaint in the log.
  engine::Entity& Spawn(const std::string& path, engine::Vec2 position, engine::Vec3 euler = {}) {
    const std::size_t before = log.size();
    engine::Entity* e = world.Instantiate(path, {position, 0}, euler);
    EXPECT_NE(e, nullptr) << path;
    for (std::size_t i = before; i < log.size(); ++i) ADD_FAILURE() << path << ": " << log[i];
    return *e;
  }

  static bool Alive(const engine::Ref<engine::Entity>& e) { return e.get() && !e->isDestroying(); }
  static engine::Vec2 Pos(const engine::Entity& e) { return engine::Vec2(e.transform().position()); }
};
