/*
 * Plays the level's music from creation, then switches music and portals when the boss fight is
 * announced and again when it is won.
 */
#include "enemies/bosses/LevelManager.h"

#include "engine/core/World.h"
#include "game/ScenePortal.h"
#include "presentation/AudioManager.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(LevelManager);

void LevelManager::OnCreate() { AudioManager::instance()->PlayMusic(musicLevel); }

void LevelManager::StartBossFight() {
  for (ScenePortal* portal : world().FindObjectsOfType<ScenePortal>()) portal->Desactivate();
  AudioManager::instance()->PlayMusic(musicBossLevel);
}

void LevelManager::FinalBossWasKilled() {
  AudioManager::instance()->PlayMusic(musicLevel);
  // Activates every portal found, whether or not StartBossFight had closed it.
  for (ScenePortal* portal : world().FindObjectsOfType<ScenePortal>()) portal->Activate();
}

void LevelManager::Fields(FieldVisitor& v) {
  v("musicLevel", musicLevel);
  v("musicBossLevel", musicBossLevel);
  v("title", title);
}
