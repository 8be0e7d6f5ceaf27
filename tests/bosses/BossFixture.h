#pragma once
// A boss level in miniature: the level's manager with its two tunes, two open portals, a probe
// that hears the boss's broadcasts, the Guy, and a save folder of its own for every test.
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "enemies/EnemyFixture.h"
#include "enemies/bosses/FinalBossBehaviour.h"
#include "enemies/bosses/IFinalBossStateReporter.h"
#include "enemies/bosses/LevelManager.h"
#include "engine/platform/Platform.h"
#include "engine/render/SpriteRenderer.h"
#include "game/GamePersistenceSystem.h"
#include "game/ScenePortal.h"
#include "level/AlphaBlinkEffect.h"
#include "level/DamageFeedbackEffect.h"
#include "presentation/AudioManager.h"

/// A boss that counts its hooks and attacks with nothing.
class ProbeBoss final : public FinalBossBehaviour {
  RIFFRUN_COMPONENT(ProbeBoss)
 public:
  int awakenings = 0;
  int updates = 0;
  /// Every boss's awakenings, which a test can read after the boss is gone.
  static inline int allAwakenings = 0;

  void OnFinalBossAwake() override {
    ++awakenings;
    ++allAwakenings;
  }
  void OnFinalBossUpdate() override { ++updates; }
};

/// Counts what the bosses tell the level.
class ReporterProbe final : public engine::Component, public IFinalBossStateReporter {
  RIFFRUN_COMPONENT(ReporterProbe)
 public:
  int started = 0;
  int killed = 0;

  void StartBossFight() override { ++started; }
  void FinalBossWasKilled() override { ++killed; }
};

class BossTest : public EnemyTest {
 protected:
  BossTest() {
    folder = std::filesystem::temp_directory_path() /
             ("riffrun-bosses-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    engine::Platform::SetDataFolder(folder.string());
    MakeLevel();
  }
  ~BossTest() override { std::filesystem::remove_all(folder); }

  /// A boss of class T, blinking and flashing through effects on its own sprite, with its fields
  /// set by their scene-file names before its creation runs.
  template <class T>
  T& MakeBoss(const nlohmann::json& fields) {
    engine::Entity& e = world.CreateEntity("Boss");
    e.SetActive(false);
    e.AddComponent<engine::SpriteRenderer>();
    T& boss = e.AddComponent<T>();
    SetFields(boss, fields);
    boss.alphaBlinkEffect = &e.AddComponent<AlphaBlinkEffect>();
    boss.damageFeedbackEffect = &e.AddComponent<DamageFeedbackEffect>();
    e.SetActive(true);
    return boss;
  }

  void SaveDead(FinalBossId id) { GamePersistenceSystem::instance()->SaveFinalBossState({id, true}); }
  std::filesystem::path RecordFile(const std::string& bossName) const {
    return folder / "slot0" / ("fbs" + bossName + ".data");
  }
  bool SavedDead(FinalBossId id) const {
    const auto record = GamePersistenceSystem::instance()->LoadFinalBossState(id);
    return record && record->dead && record->finalBossId == id;
  }

  /// How many portals are open: all of them, or none, is what a fight leaves.
  int OpenPortals() const {
    int n = 0;
    for (const ScenePortal* p : portals) n += p->active ? 1 : 0;
    return n;
  }
  std::string Music() const { return AudioManager::instance()->currentMusic.path(); }
  /// Live entities called `name`.
  std::vector<engine::Entity*> Named(const std::string& name) const {
    std::vector<engine::Entity*> found;
    for (engine::Entity* e : world.entities()) {
      if (e && !e->isDestroying() && e->name() == name) found.push_back(e);
    }
    return found;
  }
  /// Every frame keeps track of the explosions, which remove themselves once played.
  void Step(int n = 1, float dt = kDt) {
    for (int i = 0; i < n; ++i) {
      WorldTest::Step(1, dt);
      TrackExplosions();
    }
  }
  void StepSeconds(double seconds) { Step(static_cast<int>(seconds / kDt + 0.5)); }
  /// Explosions set off so far, each counted once however long it lasts.
  int Explosions() {
    TrackExplosions();
    return static_cast<int>(explosions.size());
  }
  /// Where each explosion went off.
  std::map<int, engine::Vec3> explosions;

  std::filesystem::path folder;
  std::vector<ScenePortal*> portals;
  ReporterProbe* reporter = nullptr;
  engine::Entity* guy = nullptr;

 private:
  void TrackExplosions() {
    for (engine::Entity* e : Named("BigExplosion")) explosions.emplace(e->GetInstanceID(), e->transform().position());
  }
  void MakeLevel() {
    engine::Entity& e = world.CreateEntity("LevelManager");
    e.SetActive(false);
    auto& manager = e.AddComponent<LevelManager>();
    EXPECT_EQ(manager.musicLevel.Assign("audio/music_level.ogg", world), std::nullopt);
    EXPECT_EQ(manager.musicBossLevel.Assign("audio/music_boss.ogg", world), std::nullopt);
    e.SetActive(true);
    for (const char* name : {"ReturnPortal", "NextPortal"}) {
      portals.push_back(&world.CreateEntity(name).AddComponent<ScenePortal>());
    }
    reporter = &world.CreateEntity("Listener").AddComponent<ReporterProbe>();
    guy = &SpawnGuy({-20, 0});
  }
};
