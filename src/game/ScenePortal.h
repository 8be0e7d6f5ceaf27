#pragma once
#include "game/PlayZone.h"
#include "nrbf/SaveRecords.h"

enum class PortalType : int { ReturnPortal = 0, NextLevelPortal = 1 };
RIFFRUN_ENUM(PortalType, {{"ReturnPortal", 0}, {"NextLevelPortal", 1}});

/// A trigger at a level's edge that saves the level it leads to and changes the scene when the
/// Guy walks in.
class ScenePortal : public PlayZone {
  RIFFRUN_COMPONENT(ScenePortal)
 public:
  bool active = true;
  PortalType portalType = PortalType::NextLevelPortal;
  /// Where a Guy arriving through the opposite portal of the neighbouring level stands.
  engine::Ref<engine::Entity> spawnPosition;
  SceneId sceneToLoad = SceneId::MainScreen;

  PortalType GetPortalType() const { return portalType; }
  engine::Vec2 GetSpawnPosition() const;
  void Activate() { active = true; }
  void Desactivate() { active = false; }
  /// The neighbouring level by number; a number without a scene gives MainScreen.
  SceneId GetSceneToLoad();
  void StartLoadLevel();

  void OnStart() override { GetSceneToLoad(); }
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnGuyEnter(engine::Entity& guy) override;
};
