// The game played end to end, headless, on fresh data folders, as chains of the per-level replays
// (tests/scripts/campaign*.txt), one input-script block per level whose frames count from the end
// of its level's load. Each portal's save is checked by the line the game logs once the save is
// written, so one pass of the chain checks them all.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "support/GameRun.h"

namespace {

/// One scene change of the run, with the scene named by the last save written on the way to it.
struct Leg {
  std::string scene;
  int frame = 0;
  std::string saved;  ///< empty when nothing was saved since the leg before
};

std::vector<Leg> Legs(const std::string& log) {
  std::vector<Leg> out;
  std::string saved;
  const std::regex line("scene ([A-Za-z0-9]+) at frame ([0-9]+)\n|game\\.data: saved, currentScene ([A-Za-z0-9]+)\n");
  for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it) {
    if ((*it)[3].matched) {
      saved = (*it)[3];
    } else {
      out.push_back({(*it)[1], std::stoi((*it)[2]), std::exchange(saved, {})});
    }
  }
  return out;
}

std::vector<std::string> Levels(int first, int last) {
  std::vector<std::string> names;
  for (int n = first; n <= last; ++n) names.push_back("Level" + std::to_string(n));
  return names;
}

class Campaign : public GameRunTest {
 protected:
  /// Plays `script` from `scene` (empty: the main menu) and checks what every chain must: the
  /// scenes arrive in `order`, the portal into each saved it as the current scene (the ending's,
  /// into the menu, leaves the save on Level26), no error and no death on the way.
  GameRun Chain(const std::string& scene, int frames, const std::string& script, const std::vector<std::string>& order) {
    const auto start = std::chrono::steady_clock::now();
    GameRun r = Play("run", scene, frames, Script(script));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(r.dump.is_object()) << "the run left no dump";
    EXPECT_EQ(r.log.find("error: "), std::string::npos) << r.log;

    const std::vector<Leg> legs = Legs(r.log);
    std::vector<std::string> seen;
    for (const Leg& leg : legs) seen.push_back(leg.scene);
    EXPECT_EQ(seen, order);
    for (const Leg& leg : legs) {
      EXPECT_EQ(leg.saved, leg.scene == "MainScreen" ? "Level26" : leg.scene) << "the save on the way into " << leg.scene;
    }
    if (!legs.empty()) {
      std::printf("%s: %s at frame %d, %.1f simulated minutes, played in %.1f s\n", script.c_str(),
                  legs.back().scene.c_str(), legs.back().frame, legs.back().frame / 3600.0, seconds);
    }
    const nlohmann::json save = SaveShow(r.data / "slot0" / "game.data");
    EXPECT_EQ(save["deaths"], 0);
    return r;
  }

  bool Dead(const GameRun& r, const std::string& bossFile) const {
    return SaveShow(r.data / "slot0" / bossFile)["dead"] == true;
  }

  /// Whether the player's profile holds the achievement called `name` in the game's catalogue
  /// as unlocked.
  static bool Unlocked(const GameRun& r, const std::string& name) {
    const auto catalogue = nlohmann::json::parse(
        ReadWholeFile(std::filesystem::path(RIFFRUN_TEST_DIR) / ".." / "assets" / "gpgs.json"), nullptr, false);
    const auto profile = nlohmann::json::parse(ReadWholeFile(r.data / "playgames.json"), nullptr, false);
    if (catalogue.is_discarded() || profile.is_discarded()) return false;
    for (const auto& a : catalogue["achievements"]) {
      if (a["name"] == name) return profile["achievements"].value(a["id"].get<std::string>(), nlohmann::json())["unlocked"] == true;
    }
    ADD_FAILURE() << "no achievement called " << name << " in assets/gpgs.json";
    return false;
  }
};

TEST_F(Campaign, FromTheMainMenuANewGamePlaysWorldOneLevelByLevel) {
  const GameRun r = Chain("", 33000, "campaign.txt", Levels(1, 10));
  EXPECT_EQ(r.dump["scene"], "Level10");
}

TEST_F(Campaign, WorldTwoRunsFromLevel11ToLevel20) {
  const GameRun r = Chain("Level11", 37200, "campaign_world2.txt", Levels(12, 20));
  EXPECT_TRUE(Unlocked(r, "Tarvelins al ataque"));
  EXPECT_TRUE(Unlocked(r, "Manitas de fuego"));
}

TEST_F(Campaign, WorldThreeRunsFromLevel21ThroughTheEndingToTheMenu) {
  std::vector<std::string> order = Levels(22, 26);
  order.push_back("MainScreen");
  const GameRun r = Chain("Level21", 24600, "campaign_world3.txt", order);
  EXPECT_EQ(r.dump["scene"], "MainScreen");
  EXPECT_NE(r.log.find("LoadingScreen: the closing message"), std::string::npos);
  EXPECT_NE(r.log.find("CreditsScreen: Play time"), std::string::npos);
  EXPECT_TRUE(Unlocked(r, "Increible habilidad"));
  EXPECT_GT(SaveShow(r.data / "slot0" / "game.data")["timePlaying"].get<float>(), 300.0f) << "five levels and a fight";
  EXPECT_TRUE(Dead(r, "fbsAlienBoss.data"));
}

}  // namespace
