#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneFile.h"

namespace engine {
class Dropdown;
}

/// The sandbox's control panel: lists the spawnable objects, spawns the chosen one with a
/// cool-down and clears what was spawned.
class InstantiateObject : public engine::Component {
  RIFFRUN_COMPONENT(InstantiateObject)
 public:
  /// Templates of the spawnable objects, each with a PhysicsObject at its root, in list order.
  std::vector<engine::Asset<engine::Template>> ObjectsInScene;
  engine::Ref<engine::Dropdown> objectSelectionDropdown;
  engine::Ref<engine::Entity> spawnLocation;
  /// Parent of everything spawned.
  engine::Ref<engine::Entity> spawnObjectParent;
  /// Seconds between two spawns.
  float spawnButtonDelay = 0;
  float spawnButtonDelayDelta = 0;
  bool canSpwan = true;

  /// The ObjectName of the template's PhysicsObject; empty when it has none.
  static std::string ObjectNameOf(const engine::Template& objectTemplate);

  void InstantiateSelectedObject();
  void ResetScene();

  void OnStart() override;
  void OnUpdate() override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  std::string Selected() const;
};
