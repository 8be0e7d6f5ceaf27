#pragma once
// Enemies and their states stepped by an explicit time. The Guy is the real template; pinned, his
// body is left out of the simulation, so he stays exactly where he is put and the hover
// arithmetic is exact.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "enemies/EnemyBehaviour.h"
#include "enemies/EnemyState.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/JsonFields.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Rigidbody2D.h"
#include "player/GuyController.h"
#include "support/WorldFixture.h"

/// Sets fields by their scene-file names, protected ones included, as a level designer would.
inline void SetFields(engine::Component& component, const nlohmann::json& fields) {
  std::vector<std::string> errors;
  engine::JsonFieldReader reader(fields, engine::JsonFieldReader::Pass::Values, nullptr, component.world(),
                                 [] { return std::string("test"); }, errors);
  component.Fields(reader);
  reader.ReportUnknown();
  for (const auto& e : errors) ADD_FAILURE() << e;
}

/// A state that records its hooks into a shared journal.
class JournalState : public EnemyState {
 public:
  std::vector<std::string>* journal = nullptr;
  std::string label;
  int updates = 0;
  /// isCurrentState as seen from inside OnEnterState.
  bool currentDuringEnter = true;

  void OnEnterState() override {
    currentDuringEnter = isCurrentState;
    Write("enter");
  }
  void OnUpdateState() override { ++updates; }
  void OnExitState() override { Write("exit"); }

 private:
  void Write(const std::string& hook) {
    if (journal) journal->push_back(hook + " " + label);
  }
};

class StateA final : public JournalState {
  RIFFRUN_COMPONENT(StateA)
};
class StateB final : public JournalState {
  RIFFRUN_COMPONENT(StateB)
};
/// Never attached: the class an enemy is asked for and lacks.
class StateMissing final : public JournalState {
  RIFFRUN_COMPONENT(StateMissing)
};

/// An enemy whose hooks count their calls and whose protected choices are open to the test.
class ProbeEnemy final : public EnemyBehaviour {
  RIFFRUN_COMPONENT(ProbeEnemy)
 public:
  int awakenings = 0;
  int updates = 0;
  int deaths = 0;
  /// Dies without being destroyed, as a boss stays for its destruction sequence.
  bool keepsBody = false;

  void OnEnemyAwake() override { ++awakenings; }
  void OnEnemyUpdate() override { ++updates; }
  void OnDie() override {
    ++deaths;
    if (!keepsBody) EnemyBehaviour::OnDie();
  }

  using EnemyBehaviour::CurrentStateFinished;
  using EnemyBehaviour::CurrentStateIs;
  using EnemyBehaviour::ExecuteDefaultState;
  using EnemyBehaviour::ExecuteRandomState;
  using EnemyBehaviour::ExecuteRandomStateExecptCurrent;
  using EnemyBehaviour::ExecuteState;
  using EnemyBehaviour::StateFinished;
};

class EnemyTest : public WorldTest {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  EnemyTest() {
    world.AddSystem<engine::InputSystem>(world, engine::InputSystem::Mode::Scripted);
    world.AddSystem<engine::AudioSystem>(world, engine::AudioBackend::None);
  }

  /// The real Guy with his feet at `feet`; unless pinned he falls, runs and touches things.
  engine::Entity& SpawnGuy(engine::Vec2 feet, bool pinned = true) {
    engine::Entity* e = world.Instantiate("Player/Guy", {feet, 0});
    EXPECT_NE(e, nullptr);
    if (pinned) e->GetComponent<engine::Rigidbody2D>()->SetSimulated(false);
    return *e;
  }

  /// A bare entity at `position`, facing right unless `yDegrees` says otherwise.
  engine::Entity& Place(const std::string& name, engine::Vec2 position, float yDegrees = 0) {
    engine::Entity& e = world.CreateEntity(name);
    e.transform().SetLocalPosition({position, 0});
    e.transform().SetLocalEulerAngles({0, yDegrees, 0});
    return e;
  }

  /// A template instance at `position`, built without a single complaint in the log.
  engine::Entity& Spawn(const std::string& path, engine::Vec2 position, float yDegrees = 0) {
    const std::size_t before = log.size();
    engine::Entity* e = world.Instantiate(path, {position, 0}, {0, yDegrees, 0});
    EXPECT_NE(e, nullptr) << path;
    for (std::size_t i = before; i < log.size(); ++i) ADD_FAILURE() << path << ": " << log[i];
    return *e;
  }

  engine::Vec2 Pos(const engine::Entity& e) const { return engine::Vec2(e.transform().position()); }
  float FacingY(const engine::Entity& e) const { return e.transform().eulerAngles().y; }
  bool Alive(const engine::Ref<engine::Entity>& e) const { return e.get() && !e->isDestroying(); }
};
