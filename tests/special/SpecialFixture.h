#pragma once
// The special levels on real physics, stepped by an explicit time: the game's physics layers,
// audio without a device, scripted input (the foot buttons), the game manager in play and a
// scratch data folder for the save.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Assets.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Ads.h"
#include "engine/platform/Platform.h"
#include "game/GameManager.h"
#include "screens/GameOverScreen.h"
#include "special/BalanceDoll.h"
#include "support/WorldFixture.h"

/// A component whose fields are set before its creation hooks run, as the scene loader does.
template <class T, class Configure>
T& AddConfigured(engine::Entity& entity, Configure configure) {
  auto component = std::make_unique<T>();
  configure(*component);
  return static_cast<T&>(entity.Attach(std::move(component)));
}

class SpecialTest : public WorldTest {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  SpecialTest()
      : physics(world.AddSystem<engine::PhysicsSystem>(world)),
        input(world.AddSystem<engine::InputSystem>(world, engine::InputSystem::Mode::Scripted)) {
    world.AddSystem<engine::AudioSystem>(world, engine::AudioBackend::None);
    engine::Ads::Set(nullptr);
    folder_ = std::filesystem::temp_directory_path() /
              ("riffrun-special-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    engine::Platform::SetDataFolder(folder_.string());
    GameOverScreen::gameOverCounter = 0;
    GameManager::instance()->gameState = GameState::InGame;
  }
  ~SpecialTest() override {
    engine::Ads::Set(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  static int Layer(const std::string& name) { return engine::Layers::NameToLayer(name); }

  /// A body of `size` at `at` on `layer`, floating (no gravity) unless told otherwise.
  engine::Entity& Body(const std::string& name, engine::Vec2 at, engine::Vec2 size = {0.2f, 0.4f},
                       const std::string& layer = "Limb", float gravityScale = 0) {
    engine::Entity& e = world.CreateEntity(name);
    e.SetLayer(Layer(layer));
    e.transform().SetLocalPosition({at, 0});
    auto& rb = e.AddComponent<engine::Rigidbody2D>();
    rb.SetGravityScale(gravityScale);
    rb.SetAngularDrag(0);
    e.AddComponent<engine::BoxCollider2D>().size = size;
    return e;
  }

  /// A limb: a body with a balancing driver of `force`.
  BalanceDoll& Limb(const std::string& name, engine::Vec2 at, float force = 150) {
    engine::Entity& e = Body(name, at);
    e.SetTag("PlayerLimp");
    return AddConfigured<BalanceDoll>(e, [force](BalanceDoll& b) { b.force = force; });
  }

  void Press(const char* control) { input.touch().ScriptPress(control); }
  void Release(const char* control) { input.touch().ScriptRelease(control); }

  engine::PhysicsSystem& physics;
  engine::InputSystem& input;

 private:
  std::filesystem::path folder_;
};
