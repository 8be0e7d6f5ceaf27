// The game played end to end, headless, on fresh data folders: from the main menu through every
// level whose replay the chain has, one block per level (tests/scripts/campaign.txt), and World 3
// from Level21 through the alien's hall and the ending to the menu (campaign_world3.txt). Each
// block's frames count from the end of its level's load, so these are the per-level replays as
// written for --scene, played one after the other by portals.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "support/GameRun.h"

namespace {

struct Arrival {
  std::string scene;
  int frame;
};

/// Every "scene NAME at frame F" of the log, in order.
std::vector<Arrival> Arrivals(const std::string& log) {
  std::vector<Arrival> out;
  const std::regex line("scene ([A-Za-z0-9]+) at frame ([0-9]+)\n");
  for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it) {
    out.push_back({(*it)[1], std::stoi((*it)[2])});
  }
  return out;
}

class Campaign : public GameRunTest {
 protected:
  /// Plays `script` from `scene` (empty: the build list's first, the main menu) and reports the
  /// frames and the time it took.
  GameRun Run(const std::string& tag, const std::string& scene, int frames, const std::string& script) {
    const auto start = std::chrono::steady_clock::now();
    GameRun r = Play(tag, scene, frames, Script(script));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %d frames, %.1f simulated minutes, played in %.1f s\n", script.c_str(), frames,
                frames / 3600.0, seconds);
    return r;
  }

  /// The run's save after the portal into `arrival`: the same script cut a moment after it.
  nlohmann::json SaveAt(const std::string& tag, const std::string& scene, const std::string& script, const Arrival& arrival) {
    const GameRun cut = Play(tag, scene, arrival.frame + 30, Script(script));
    return SaveShow(cut.data / "slot0" / "game.data");
  }
};

TEST_F(Campaign, FromTheMainMenuANewGameRunsThroughTheChainOfLevels) {
  const GameRun r = Run("menu", "", 3400, "campaign.txt");
  ASSERT_TRUE(r.dump.is_object());
  EXPECT_EQ(r.log.find("error: "), std::string::npos) << r.log;
  const std::vector<Arrival> seen = Arrivals(r.log);
  ASSERT_GE(seen.size(), 2u) << r.log;
  EXPECT_EQ(seen[0].scene, "Level1") << "New Game and the character selector lead into the first level";
  EXPECT_EQ(seen[1].scene, "Level2");
  EXPECT_EQ(SaveAt("menu-save", "", "campaign.txt", seen[1])["currentScene"], "Level2");
  const nlohmann::json* manager = Entity(r.dump, "GameManager");
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ((*Component(*manager, "GameManager"))["deaths"], 0);
}

TEST_F(Campaign, WorldThreeRunsFromLevel21ThroughTheEndingToTheMenu) {
  const GameRun r = Run("world3", "Level21", 24600, "campaign_world3.txt");
  ASSERT_TRUE(r.dump.is_object());
  EXPECT_EQ(r.log.find("error: "), std::string::npos) << r.log;
  std::vector<std::string> order;
  for (const Arrival& a : Arrivals(r.log)) order.push_back(a.scene);
  EXPECT_EQ(order, (std::vector<std::string>{"Level22", "Level23", "Level24", "Level25", "Level26", "MainScreen"}));
  EXPECT_EQ(r.dump["scene"], "MainScreen");
  EXPECT_NE(r.log.find("LoadingScreen: the closing message"), std::string::npos);
  EXPECT_NE(r.log.find("CreditsScreen: Play time"), std::string::npos);
  EXPECT_NE(r.log.find("achievement \"Increible habilidad\" unlocked"), std::string::npos);

  // After each portal the save names the level it led to; the last one, the ending's, stays on Level26.
  const std::vector<Arrival> seen = Arrivals(r.log);
  for (std::size_t i = 0; i + 1 < seen.size(); ++i) {
    EXPECT_EQ(SaveAt("world3-save" + std::to_string(i), "Level21", "campaign_world3.txt", seen[i])["currentScene"],
              seen[i].scene);
  }
  const nlohmann::json save = SaveShow(r.data / "slot0" / "game.data");
  EXPECT_EQ(save["currentScene"], "Level26");
  EXPECT_EQ(save["deaths"], 0);
  EXPECT_GT(save["timePlaying"].get<float>(), 300.0f) << "five levels and a fight";
  EXPECT_EQ(SaveShow(r.data / "slot0" / "fbsAlienBoss.data")["dead"], true);
}

}  // namespace
