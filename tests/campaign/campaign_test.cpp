// The whole game played headless from the main menu on a fresh data folder, as a chain of the
// per-level replays (tests/scripts/campaign.txt and the worlds' chains it includes), one input-script
// block per level whose frames count from the end of its level's load. Each portal's save is
// checked by the line the game logs once the save is written, so one pass checks them all.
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

TEST_F(Campaign, FromTheMainMenuANewGamePlaysEveryLevelThroughTheEndingBackToTheMenu) {
  const auto start = std::chrono::steady_clock::now();
  // The menu opens again after about 104,000 frames; the rest is room for replays that grow.
  const GameRun r = Play("run", "", 110000, Script("campaign.txt"));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_TRUE(r.dump.is_object()) << "the run left no dump";
  EXPECT_EQ(r.log.find("error: "), std::string::npos) << r.log;

  // New Game and the selector lead into Level1, each portal into the next level, Level26's
  // into the ending and the menu; each save on the way names the level it led to, the ending's
  // stays on Level26.
  std::vector<std::string> order = Levels(1, 26);
  order.push_back("MainScreen");
  const std::vector<Leg> legs = Legs(r.log);
  std::vector<std::string> seen;
  for (const Leg& leg : legs) seen.push_back(leg.scene);
  ASSERT_EQ(seen, order);
  for (const Leg& leg : legs) {
    EXPECT_EQ(leg.saved, leg.scene == "MainScreen" ? "Level26" : leg.scene) << "the save on the way into " << leg.scene;
  }
  std::printf("campaign.txt: the menu again at frame %d, %.1f simulated minutes, played in %.1f s\n", legs.back().frame,
              legs.back().frame / 3600.0, seconds);

  EXPECT_EQ(r.dump["scene"], "MainScreen");
  const std::size_t closing = r.log.find("LoadingScreen: the closing message");
  const std::size_t credits = r.log.find("CreditsScreen: Play time");
  ASSERT_NE(closing, std::string::npos);
  ASSERT_NE(credits, std::string::npos);
  EXPECT_LT(closing, credits) << "the closing message, then the credits";
  EXPECT_LT(credits, r.log.find("scene MainScreen at frame")) << "the credits before the menu";

  const nlohmann::json save = SaveShow(r.data / "slot0" / "game.data");
  EXPECT_EQ(save["currentScene"], "Level26");
  EXPECT_EQ(save["deaths"], 0);
  EXPECT_GT(save["timePlaying"].get<float>(), 25 * 60.0f) << "twenty-six levels and three fights";
  for (const char* boss : {"fbsHeadBoss.data", "fbsDracula.data", "fbsAlienBoss.data"}) EXPECT_TRUE(Dead(r, boss)) << boss;
  for (const char* achievement : {"El Gigante", "Tarvelins al ataque", "Manitas de fuego", "Increible habilidad"}) {
    EXPECT_TRUE(Unlocked(r, achievement)) << achievement;
  }
}

}  // namespace
