#pragma once
// The real Guy template on real physics, steered through the keyboard, on a small course:
//
//        wall (Ground, x 10..11, up to y 12)            ledge (Ground, x 20..26, top y 3)
//   block (Platform, x -8..-7, up to y 6)
//   ============================ floor (Ground, top y 0, x -20..40) ===========================
#include <SDL2/SDL_events.h>

#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Assets.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "player/GuyController.h"
#include "support/WorldFixture.h"

class GuyTest : public WorldTest {
 protected:
  static constexpr float kFloorTop = 0;
  static constexpr float kWallLeft = 10;
  static constexpr float kBlockRight = -7;
  static constexpr float kLedgeRight = 26;
  static constexpr float kLedgeTop = 3;
  /// Half the width of the Guy's collider.
  static constexpr float kHalfWidth = 0.3f;
  static constexpr float kDt = 1.0f / 60.0f;

  GuyTest() {
    world.AddSystem<engine::PhysicsSystem>(world);
    world.AddSystem<engine::AudioSystem>(world, engine::AudioBackend::None);
    Solid("Floor", "Ground", {-20, -1}, {40, kFloorTop});
    Solid("Wall", "Ground", {kWallLeft, kFloorTop}, {kWallLeft + 1, 12});
    Solid("Block", "Platform", {kBlockRight - 1, kFloorTop}, {kBlockRight, 6});
    Solid("Ledge", "Ground", {20, kFloorTop}, {kLedgeRight, kLedgeTop});
  }

  /// A static box spanning `min` to `max`, tagged "Ground".
  engine::Entity& Solid(const std::string& name, const std::string& layer, engine::Vec2 min,
                        engine::Vec2 max) {
    engine::Entity& e = world.CreateEntity(name);
    e.SetTag("Ground");
    e.SetLayer(engine::Layers::NameToLayer(layer));
    e.transform().SetLocalPosition({(min + max) * 0.5f, 0});
    e.AddComponent<engine::BoxCollider2D>().size = max - min;
    return e;
  }

  /// The Guy with his feet at `feet`, settled for a few frames when he starts on the ground.
  GuyController& Spawn(engine::Vec2 feet, int settleFrames = 3) {
    engine::Entity* e = world.Instantiate("Player/Guy", {feet, 0});
    EXPECT_NE(e, nullptr);
    guy = e->GetComponent<GuyController>();
    body = e->GetComponent<engine::Rigidbody2D>();
    animator = e->GetComponent<engine::Animator>();
    Step(settleFrames);
    return *guy;
  }

  void Key(SDL_Scancode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = key;
    input.HandleEvent(e);
  }
  /// Horizontal input from now on: -1, 0 or 1.
  void Steer(int direction) {
    Key(SDL_SCANCODE_LEFT, direction < 0);
    Key(SDL_SCANCODE_RIGHT, direction > 0);
  }
  /// Jump goes down in the next frame only, and runs that frame.
  void Jump() {
    Key(SDL_SCANCODE_SPACE, true);
    Key(SDL_SCANCODE_SPACE, false);
    Step();
  }
  engine::Vec2 Feet() const { return engine::Vec2(guy->transform().position()); }
  engine::Vec2 Velocity() const { return body->velocity(); }
  std::string State() const { return animator->currentState(); }
  /// The speed an impulse of `force` gives the Guy's body.
  float Kick(float force) const { return force / body->mass(); }

  engine::InputSystem& input =
      world.AddSystem<engine::InputSystem>(world, engine::InputSystem::Mode::Live);
  GuyController* guy = nullptr;
  engine::Rigidbody2D* body = nullptr;
  engine::Animator* animator = nullptr;
};
