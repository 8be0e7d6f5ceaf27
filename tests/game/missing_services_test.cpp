// The game's services (the manager, the scene helper, the saves, the audio, the screens) made from
// templates that lost their component, or a level that lost one of its own: the built game plays
// on, and says once what is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/GameRun.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Removal {
  const char* file;       // relative to the assets folder
  const char* component;  // every component of this type in the file goes; null: the root is switched off
};

struct MissingCase {
  const char* name;
  std::vector<Removal> removed;
  const char* scene;  // empty: the main menu
  const char* script;
  int frames;
  std::vector<std::string> says;  // each logged exactly once
  const char* reaches;            // the scene the run is in at its end
  const char* options = "";       // further command-line options
};

void RemoveComponents(json& node, const std::string& type) {
  if (node.is_object()) {
    if (auto it = node.find("components"); it != node.end() && it->is_array()) {
      json kept = json::array();
      for (const json& c : *it) {
        if (!(c.is_object() && c.value("type", "") == type)) kept.push_back(c);
      }
      *it = std::move(kept);
    }
  }
  if (node.is_structured()) {
    for (json& child : node) RemoveComponents(child, type);
  }
}

/// A copy of `from` made of links to its files, except those on the way to `changed`, which are
/// written with the given text.
void Mirror(const fs::path& from, const fs::path& to, const fs::path& relative,
            const std::map<std::string, std::string>& changed) {
  fs::create_directories(to / relative);
  for (const auto& entry : fs::directory_iterator(from / relative)) {
    const fs::path inside = relative / entry.path().filename();
    const std::string key = inside.generic_string();
    if (auto it = changed.find(key); it != changed.end()) {
      std::ofstream(to / inside) << it->second;
      continue;
    }
    const bool onTheWay = std::any_of(changed.begin(), changed.end(),
                                      [&](const auto& c) { return c.first.rfind(key + "/", 0) == 0; });
    if (onTheWay) Mirror(from, to, inside, changed);
    else fs::create_symlink(entry.path(), to / inside);
  }
}

class MissingServices : public GameRunTest, public ::testing::WithParamInterface<MissingCase> {
 protected:
  ~MissingServices() override { unsetenv("RIFFRUN_ASSETS"); }

  /// Points the game at a copy of its assets without the case's components.
  void UseAssetsWithout(const std::vector<Removal>& removed) {
    const fs::path real = fs::path(RIFFRUN_TEST_DIR).parent_path() / "assets";
    std::map<std::string, std::string> changed;
    for (const Removal& r : removed) {
      const std::string file = r.file;
      json tree = json::parse(changed.contains(file) ? changed[file] : ReadWholeFile(real / file));
      if (r.component) RemoveComponents(tree, r.component);
      else tree["active"] = false;
      changed[file] = tree.dump(1);
    }
    const fs::path assets = scratch / "assets";
    Mirror(real, assets, {}, changed);
    setenv("RIFFRUN_ASSETS", assets.c_str(), 1);
  }
};

int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

TEST_P(MissingServices, PlayOnAndSayWhatIsMissingOnce) {
  const MissingCase& c = GetParam();
  UseAssetsWithout(c.removed);
  const GameRun run = Play("run", c.scene, c.frames, Script(c.script), {}, c.options);
  for (const std::string& line : c.says) EXPECT_EQ(Occurrences(run.log, line), 1) << line << "\n" << run.log;
  EXPECT_NE(run.log.find(std::string("scene ") + c.reaches), std::string::npos) << run.log;
  ASSERT_FALSE(run.dump.is_discarded()) << "the run wrote no dump";
  EXPECT_EQ(run.dump["frame"], c.frames);
  int managers = 0;
  for (const auto& e : run.dump["entities"]) managers += e["path"] == "GameManager" ? 1 : 0;
  EXPECT_LE(managers, 2) << "the scene's own and the one made for it at most, not one a lookup";
}

// Every scene's game manager is an instance of its template, so a template without the component
// is a level without a game manager.
const char* const kManager = "resources/Game/GameManager.json";

INSTANTIATE_TEST_SUITE_P(
    Cases, MissingServices,
    ::testing::Values(
        MissingCase{"LevelWithoutGameManager", {{kManager, "GameManager"}}, "Level1", "level1.txt", 600,
                    {"template \"Game/GameManager\" gives no GameManager; one with default settings stands in"},
                    "Level1"},
        // Out of sight of the lookups, the manager was made again at every one of them.
        MissingCase{"GameManagerSwitchedOff", {{kManager, nullptr}}, "Level1", "level1.txt", 3000,
                    {"template \"Game/GameManager\" is inactive; the service is switched on"}, "Level2"},
        MissingCase{"LevelWithoutLevelManager", {{"scenes/Level1.json", "LevelManager"}}, "Level1", "level1.txt", 300,
                    {"Level1: the level has no LevelManager; it plays without its title, its music"}, "Level1"},
        MissingCase{"LevelWithoutAudioManager", {{"resources/Audio/AudioManager.json", "AudioManager"}}, "Level1",
                    "level1.txt", 300, {"template \"Audio/AudioManager\" gives no AudioManager"}, "Level1"},
        MissingCase{"MenuWithoutAudioManager", {{"resources/Audio/AudioManager.json", "AudioManager"}}, "",
                    "menu_new_game.txt", 400, {"template \"Audio/AudioManager\" gives no AudioManager"}, "Level1"},
        MissingCase{"DeathWithoutGameOverScreen",
                    {{"resources/UI/Screens/GameOverScreen.json", "GameOverScreen"}}, "Level2", "level2_death.txt", 400,
                    {"template \"UI/Screens/GameOverScreen\" gives no GameOverScreen"}, "Level2"},
        MissingCase{"MenuWithoutSaves", {{"resources/Game/GamePersistenceSystem.json", "GamePersistenceSystem"}},
                    "", "menu_new_game.txt", 400,
                    {"template \"Game/GamePersistenceSystem\" gives no GamePersistenceSystem"}, "Level1"},
        // The menu's own helper goes with the template it is an instance of: its buttons' bindings
        // dangle, and the run goes on through the stand-in.
        MissingCase{"MenuWithoutSceneHelper", {{"resources/Scenes/SceneHelper.json", "SceneHelper"}}, "",
                    "menu_new_game.txt", 400, {"template \"Scenes/SceneHelper\" gives no SceneHelper"}, "Level1"},
        MissingCase{"LevelChangeWithoutLoadingScreenOrTitle",
                    {{"resources/UI/Screens/LoadingScreen.json", "LoadingScreen"},
                     {"resources/UI/Screens/LevelUI.json", "LevelUI"}},
                    "", "menu_new_game.txt", 400,
                    {"template \"UI/Screens/LoadingScreen\" gives no LoadingScreen",
                     "template \"UI/Screens/LevelUI\" gives no LevelUI"},
                    "Level1"},
        MissingCase{"MenuWithoutGameServices",
                    {{"resources/Game/PlayServicesController.json", "PlayServicesController"}}, "",
                    "menu_new_game.txt", 400,
                    {"template \"Game/PlayServicesController\" gives no PlayServicesController"}, "Level1"},
        MissingCase{"TouchLevelWithoutItsControls", {{"resources/UI/Screens/Joysticks.json", "JoysticksUIController"}},
                    "Level1", "level1.txt", 300,
                    {"template \"UI/Screens/Joysticks\" gives no JoysticksUIController"}, "Level1",
                    "--platform android"},
        // With no selector to pick a character on, the new game never starts: the menu stays.
        MissingCase{"MenuWithoutCharacterSelector",
                    {{"resources/UI/Screens/CharacterSelectorScreen.json", "CharacterSelectorScreen"}}, "",
                    "menu_new_game.txt", 400,
                    {"template \"UI/Screens/CharacterSelectorScreen\" gives no CharacterSelectorScreen"},
                    "MainScreen"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
