// The game binary plays the special levels headless from recorded input: the red-light walk won
// and lost, the coin walk saved through the portal, and the sandbox's spawn, drag and reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/GameRun.h"

namespace fs = std::filesystem;

namespace {

class SpecialLevels : public GameRunTest {
 protected:
  /// Plays `scene` for `frames` frames on tests/scripts/`script` with a data folder of its own.
  GameRun Run(const std::string& scene, const std::string& script, int frames, const std::string& tag) {
    GameRun r = Play(tag, scene, frames, Script(script));
    EXPECT_FALSE(r.dump.is_discarded()) << scene << " " << script;
    return r;
  }
  /// The save file as the game's own save tool shows it.
  nlohmann::json Save(const GameRun& r) { return SaveShow(r.data / "slot0" / "game.data"); }

  static const nlohmann::json* Component(const nlohmann::json& dump, const std::string& path, const std::string& type) {
    const nlohmann::json* e = Entity(dump, path);
    return e ? GameRunTest::Component(*e, type) : nullptr;
  }
  static std::string GameState(const nlohmann::json& dump) {
    const nlohmann::json* manager = Component(dump, "GameManager", "GameManager");
    return manager ? (*manager)["gameState"].get<std::string>() : "";
  }
  /// Active entities tagged `tag`.
  static int Tagged(const nlohmann::json& dump, const std::string& tag) {
    return static_cast<int>(std::count_if(dump["entities"].begin(), dump["entities"].end(),
                                          [&](const nlohmann::json& e) { return e["active"] && e["tag"] == tag; }));
  }
  static std::vector<std::string> Children(const nlohmann::json& dump, const std::string& parent) {
    std::vector<std::string> out;
    for (const auto& e : dump["entities"]) {
      const std::string path = e["path"];
      if (path.rfind(parent + "/", 0) == 0 && path.find('/', parent.size() + 1) == std::string::npos) {
        out.push_back(path.substr(parent.size() + 1));
      }
    }
    return out;
  }
  /// A campaign under way: Level9, beside a checkpoint, with money and a bought character.
  static nlohmann::json CampaignSave() {
    return {{"currentScene", "Level9"}, {"playerLastPosition", {12.5, 3.0, 0.0}}, {"charactersUnlocked", {3}},
            {"characterSelected", 3},    {"timePlaying", 0.0},                     {"playerMoney", 40},
            {"deaths", 2}};
  }
  /// The active entities whose canvas draws.
  static std::vector<std::string> DrawnCanvases(const nlohmann::json& dump) {
    std::vector<std::string> out;
    for (const auto& e : dump["entities"]) {
      const nlohmann::json* canvas = GameRunTest::Component(e, "Canvas");
      if (e["active"] && canvas && (*canvas)["enabled"]) out.push_back(e["path"]);
    }
    return out;
  }
  static void NoProblems(const GameRun& r) {
    EXPECT_EQ(r.log.find("error: "), std::string::npos) << r.log;
    EXPECT_EQ(r.log.find("warning: "), std::string::npos) << r.log;
  }
};

TEST_F(SpecialLevels, StandingStillThroughEveryScanTheRagdollReachesTheGoal) {
  const GameRun r = Run("Level28", "special_redlight_win.txt", 1700, "win");
  NoProblems(r);
  EXPECT_NE(r.log.find("_LoadScene Level29"), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("_LoadScene Level28"), std::string::npos);
  const nlohmann::json save = Save(r);
  EXPECT_EQ(save["currentScene"], "Level1") << "no campaign yet: a fresh record keeps the money";
  EXPECT_EQ(save["deaths"], 0);
  EXPECT_GT(save["playerMoney"].get<int>(), 0);  // coins on the way
  EXPECT_EQ(GameState(r.dump), "InGame");
  EXPECT_EQ(Tagged(r.dump, "PlayerLimp"), 7);  // every limb of the worn look, in Level29
}

TEST_F(SpecialLevels, TheDollsWatchShowsHerPhaseWhileSheIsOutOfView) {
  // Standing at the start, the doll far off to the right: the watch follows her through a cycle
  // of five seconds' song, a second's turn, four seconds' scan and a second's turn away.
  struct Case {
    int frames;
    const char* words;
    const char* portrait;
  };
  for (const Case& c : {Case{150, "Green light: walk", "doll_back"}, Case{330, "She turns: stop!", "doll_back"},
                        Case{480, "Red light: freeze!", "doll_front"}, Case{630, "She turns away", "doll_back"}}) {
    const GameRun r = Play("watch" + std::to_string(c.frames), "Level28", c.frames, Script("special_redlight_win.txt"), {},
                           c.frames == 480 ? "--screenshot 470:" + (scratch / "scan.png").string() : "");
    NoProblems(r);
    const nlohmann::json* label = Component(r.dump, "DollWatch/Panel/Label", "Text");
    const nlohmann::json* portrait = Component(r.dump, "DollWatch/Panel/Portrait", "Image");
    ASSERT_TRUE(label && portrait) << c.frames;
    EXPECT_EQ((*label)["text"], c.words) << c.frames;
    EXPECT_NE((*portrait)["sprite"].get<std::string>().find(c.portrait), std::string::npos) << c.frames;
  }
  EXPECT_TRUE(fs::exists(scratch / "scan.png"));
}

TEST_F(SpecialLevels, MovingWhileTheDollWatchesGetsTheRagdollShot) {
  const GameRun r = Run("Level28", "special_redlight_shot.txt", 480, "shot");
  NoProblems(r);
  EXPECT_EQ(GameState(r.dump), "GameOver");
  const nlohmann::json* player = Component(r.dump, "RagdollPlayer", "PlayerController");
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE((*player)["isdied"].get<bool>());
  // The limb that was shot is no longer one: torn off and untagged.
  EXPECT_LT(Tagged(r.dump, "PlayerLimp"), 7);
  const nlohmann::json* sight = Component(r.dump, "Sight", "AimController");
  ASSERT_NE(sight, nullptr);
  EXPECT_TRUE((*sight)["playerMoved"].get<bool>());
  EXPECT_NE(Entity(r.dump, "GameOverScreen"), nullptr);
  // The level's own panels (the foot keys, the doll's watch) go under the game over.
  EXPECT_EQ(DrawnCanvases(r.dump), std::vector<std::string>{"GameOverScreen"});
}

// The coin walk entered from the menu with a campaign under way: its portal saves the money and
// leaves the campaign's level and position as they were.
TEST_F(SpecialLevels, TheCoinsPickedUpReachTheSaveThroughThePortalAndTheCampaignKeepsItsPlace) {
  const nlohmann::json campaign = CampaignSave();
  SeedSave("coins", campaign);
  const GameRun r = Run("Level29", "special_coins.txt", 1500, "coins");
  NoProblems(r);
  EXPECT_NE(r.log.find("_LoadScene Level30"), std::string::npos) << r.log;
  const nlohmann::json save = Save(r);
  ASSERT_FALSE(save.is_discarded());
  for (const char* kept : {"currentScene", "playerLastPosition", "charactersUnlocked", "characterSelected", "deaths"}) {
    EXPECT_EQ(save[kept], campaign[kept]) << kept;
  }
  const int money = save["playerMoney"].get<int>() - campaign["playerMoney"].get<int>();
  EXPECT_EQ(money % 20, 0);
  EXPECT_GE(money, 100);  // most of the nine coins on the way
  const nlohmann::json* player = Component(r.dump, "RagdollPlayer", "PlayerController");
  ASSERT_NE(player, nullptr);
  EXPECT_EQ((*player)["playerMoney"], save["playerMoney"]);  // the next level starts with it
}

TEST_F(SpecialLevels, ADeathInASpecialLevelRestartsThatLevelNotTheCampaigns) {
  SeedSave("restart", CampaignSave());
  const GameRun r = Run("Level28", "special_redlight_restart.txt", 700, "restart");
  EXPECT_NE(r.log.find("_LoadScene Level28"), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("_LoadScene Level9"), std::string::npos) << r.log;
  EXPECT_EQ(r.dump["scene"], "Level28");
  EXPECT_EQ(Save(r)["currentScene"], "Level9");
}

TEST_F(SpecialLevels, TheSandboxSpawnsDragsAndResets) {
  const GameRun held = Run("Level30", "special_sandbox.txt", 140, "held");
  NoProblems(held);
  std::vector<std::string> spawned = Children(held.dump, "Spawned");
  std::sort(spawned.begin(), spawned.end());
  // The press inside the cool-down spawned nothing.
  EXPECT_EQ(spawned, (std::vector<std::string>{"Anvil", "Anvil", "Barrel", "Crate", "LongPlank"}));
  const nlohmann::json* crate = Entity(held.dump, "Spawned/Crate");
  ASSERT_NE(crate, nullptr);
  EXPECT_NEAR((*crate)["position"][0].get<double>(), 16, 0.6);  // carried up to the pointer
  EXPECT_NEAR((*crate)["position"][1].get<double>(), 8, 0.6);
  EXPECT_TRUE((*Component(held.dump, "Spawned/Crate", "PhysicsObject"))["isBeingDragged"].get<bool>());

  const GameRun reset = Run("Level30", "special_sandbox.txt", 260, "reset");
  NoProblems(reset);
  EXPECT_TRUE(Children(reset.dump, "Spawned").empty());
  EXPECT_NE(Entity(reset.dump, "Spawned"), nullptr);
  EXPECT_EQ((*Component(reset.dump, "Drag/Dragger", "SpringJoint2D"))["connectedBody"], nullptr);
}

// Everything the panel spawns, wherever the offset puts it, comes into the view and clear of the
// panel, so that the player sees it fall and can take it with the pointer.
TEST_F(SpecialLevels, TheSandboxSpawnsInViewAndClearOfItsPanel) {
  const GameRun r = Run("Level30", "special_sandbox.txt", 2, "spawnspot");
  const nlohmann::json* spot = Entity(r.dump, "SpawnLocation");
  const nlohmann::json* eye = Entity(r.dump, "CameraRig/Main Camera");
  const nlohmann::json* panel = Component(r.dump, "SandboxPanel/Panel", "RectTransform");
  ASSERT_TRUE(spot && eye && panel);
  // The canvas keeps the 720 rows of its layout to the view's height, the run is 1280x720, and
  // the panel hangs from the top-left corner.
  const double half = (*Component(r.dump, "CameraRig/Main Camera", "Camera"))["orthographicSize"].get<double>();
  const double unit = 2 * half / 720;  // world units a layout pixel
  const double left = (*eye)["position"][0].get<double>() - 640 * unit;
  const double top = (*eye)["position"][1].get<double>() + half;
  const double panelRight = left + ((*panel)["anchoredPosition"][0].get<double>() + (*panel)["sizeDelta"][0].get<double>()) * unit;
  const double panelBottom = top + ((*panel)["anchoredPosition"][1].get<double>() - (*panel)["sizeDelta"][1].get<double>()) * unit;
  // The long plank is the widest object (six units), the tyre and the barrel the tallest (one).
  constexpr double kHalfWidth = 3, kHalfHeight = 0.5;
  const double y = (*spot)["position"][1].get<double>();
  for (const int offset : {-5, 4}) {
    const double x = (*spot)["position"][0].get<double>() + offset;
    EXPECT_GE(x - kHalfWidth, left) << offset;
    EXPECT_LE(x + kHalfWidth, left + 1280 * unit) << offset;
    EXPECT_LE(y + kHalfHeight, top) << offset;
    EXPECT_TRUE(x - kHalfWidth > panelRight || y + kHalfHeight < panelBottom)
        << "offset " << offset << ": spawned behind the panel";
  }
}

TEST_F(SpecialLevels, PlaysTheSameEveryTime) {
  EXPECT_EQ(Run("Level28", "special_redlight_shot.txt", 480, "first").dumpText,
            Run("Level28", "special_redlight_shot.txt", 480, "second").dumpText);
}

}  // namespace
