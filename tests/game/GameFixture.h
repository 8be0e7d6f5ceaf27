#pragma once
// A world with the game's real build list, templates and scenes: audio without a device, the
// logging advertisements, a Linux desktop platform, a scratch data folder and the class-wide ad
// counters at their program-start value.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/app/BuildList.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Assets.h"
#include "engine/platform/Ads.h"
#include "engine/platform/Platform.h"
#include "game/GameIds.h"
#include "game/ISceneStateReporter.h"
#include "game/SceneHelper.h"
#include "screens/GameOverScreen.h"
#include "screens/LevelUI.h"
#include "support/WorldFixture.h"

class GameTest : public WorldTest {
 protected:
  GameTest() {
    world.SetBuildList(BuildList());
    world.AddSystem<engine::AudioSystem>(world, engine::AudioBackend::None);
    engine::Ads::Set(nullptr);
    engine::Platform::Override(engine::RuntimePlatform::LinuxPlayer);
    folder_ = std::filesystem::temp_directory_path() /
              ("riffrun-game-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    engine::Platform::SetDataFolder(folder_.string());
    LevelUI::gameOverCounter = 0;
    GameOverScreen::gameOverCounter = 0;
  }
  ~GameTest() override {
    engine::Ads::Set(nullptr);
    engine::Platform::Override(engine::RuntimePlatform::LinuxPlayer);
    std::filesystem::remove_all(folder_);
  }

  /// The scene names of assets/build.json.
  static std::vector<std::string> BuildList() {
    std::string error;
    auto scenes = engine::ReadBuildList(error);
    EXPECT_TRUE(scenes) << error;
    return scenes.value_or(std::vector<std::string>{});
  }

  int Count(std::string_view text) const {
    int n = 0;
    for (const auto& line : log) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
  }

  std::uint64_t frame() const { return world.clock().frameCount; }

 private:
  std::filesystem::path folder_;
};

/// Notes every scene-change notification it hears: the frame, the active scene and which one.
class Recorder : public engine::Component, public ISceneStateReporter {
  RIFFRUN_COMPONENT(Recorder)
 public:
  struct Heard {
    std::uint64_t frame;
    std::string scene;
    bool start;  ///< OnStartLoadNewLevel rather than OnLoadNewLevel
  };
  std::vector<Heard> heard;

  void OnStartLoadNewLevel() override { heard.push_back({world().clock().frameCount, world().activeScene(), true}); }
  void OnLoadNewLevel() override { heard.push_back({world().clock().frameCount, world().activeScene(), false}); }

  /// A recorder on its own persistent entity, so it hears changes on both sides of a load.
  static Recorder& Add(engine::World& world, const std::string& name = "Recorder") {
    engine::Entity& e = world.CreateEntity(name);
    world.DontDestroyOnLoad(e);
    return e.AddComponent<Recorder>();
  }
};
