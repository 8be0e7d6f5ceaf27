#pragma once
// Level mechanics run against the game manager's state and play sounds through the audio
// manager; both services are made on first use, as in a level.
#include <memory>

#include "engine/audio/AudioSystem.h"
#include "game/GameManager.h"
#include "support/WorldFixture.h"

/// The game manager in `state`.
inline GameManager& SetGameState(GameState state) {
  GameManager& manager = *GameManager::instance();
  manager.gameState = state;
  return manager;
}

/// A solid contact from `other`, as the physics delivers it.
inline engine::Collision2D ContactWith(engine::Entity& other) {
  engine::Collision2D c;
  c.other = &other;
  return c;
}

/// A component whose fields are set before its creation hooks run, as the scene loader does.
template <class T, class Configure>
T& AddConfigured(engine::Entity& entity, Configure configure) {
  auto component = std::make_unique<T>();
  configure(*component);
  return static_cast<T&>(entity.Attach(std::move(component)));
}

class LevelTest : public WorldTest {
 protected:
  LevelTest() {
    world.AddSystem<engine::AudioSystem>(world, engine::AudioBackend::None);
    SetGameState(GameState::InGame);
  }
  engine::Vec3 Pos(const engine::Entity& e) const { return e.transform().position(); }
};
