// scenecheck [ASSETS_DIR]: reads the assets the way the game does (the build list, every scene
// in it with its map, every other map under maps/, every template under resources/) and builds each in a scratch world without running any
// component, so nothing in the game's code is exercised beyond its field declarations. Prints one
// line per problem and exits with 1 when there is any.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/SceneFile.h"
#include "engine/core/TiledMap.h"
#include "engine/core/World.h"
#include "game/GameIds.h"

namespace {

class Report {
 public:
  void Problem(const std::string& line) {
    std::printf("%s\n", line.c_str());
    ++problems_;
  }
  void Problems(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) Problem(line);
  }
  int problems() const { return problems_; }

 private:
  int problems_ = 0;
};

std::optional<std::vector<std::string>> ReadBuildList(Report& report) {
  const std::string file = engine::Assets::Path("build.json");
  std::string error;
  const auto text = engine::Assets::ReadText("build.json", error);
  if (!text) {
    report.Problem(error);
    return std::nullopt;
  }
  const auto json = engine::ParseJson(*text, file, error);
  if (!json) {
    report.Problem(error);
    return std::nullopt;
  }
  if (!json->is_object() || !json->contains("scenes") || !(*json)["scenes"].is_array() ||
      (*json)["scenes"].empty()) {
    report.Problem(file + ": field 'scenes': expected a non-empty list of scene names");
    return std::nullopt;
  }
  std::vector<std::string> scenes;
  for (const auto& entry : (*json)["scenes"]) {
    if (entry.is_string()) {
      scenes.push_back(entry.get<std::string>());
    } else {
      report.Problem(file + ": field 'scenes': " + engine::Excerpt(entry) + " is not a scene name");
    }
  }
  return scenes;
}

/// Checks the scenes and returns the maps they name, checked with them.
std::set<std::string> CheckScenes(const std::vector<std::string>& scenes, Report& report) {
  std::set<std::string> maps;
  const std::string file = engine::Assets::Path("build.json");
  std::set<std::string> seen;
  for (const std::string& scene : scenes) {
    if (!seen.insert(scene).second) {
      report.Problem(file + ": field 'scenes': '" + scene + "' is listed twice");
      continue;
    }
    std::string error;
    const auto sceneFile = engine::SceneFile::Load(scene, error);
    if (!sceneFile) {
      report.Problem(error);
      continue;
    }
    engine::World scratch;
    report.Problems(sceneFile->Check(scratch));
    if (sceneFile->map()) maps.insert(sceneFile->map()->file());
  }
  return maps;
}

/// A map no scene names yet (a level being drawn) is checked on its own.
int CheckOtherMaps(const std::set<std::string>& checked, Report& report) {
  const std::vector<std::string> files = engine::Assets::List("maps", ".tmj");
  for (const std::string& relative : files) {
    if (checked.count(engine::Assets::Path(relative))) continue;
    engine::World scratch;
    report.Problems(engine::CheckMap(scratch, relative));
  }
  return static_cast<int>(files.size());
}

int CheckTemplates(Report& report) {
  const std::vector<std::string> files = engine::Assets::List("resources", ".json");
  for (const std::string& relative : files) {
    // "resources/UI/Dialogs/DialogUI.json" is the template "UI/Dialogs/DialogUI".
    std::filesystem::path path = std::filesystem::path(relative).lexically_relative("resources");
    const std::string resource = path.replace_extension().generic_string();
    std::string error;
    const auto tmpl = engine::Template::Load(resource, error);
    if (!tmpl) {
      report.Problem(error);
      continue;
    }
    engine::World scratch;
    report.Problems(engine::CheckTemplate(scratch, *tmpl));
  }
  return static_cast<int>(files.size());
}

/// The game loads scenes by SceneId and reads the last scene as one to find the end of the game.
void CheckSceneIds(const std::vector<std::string>& scenes, Report& report) {
  const std::string file = engine::Assets::Path("build.json");
  for (const auto& [name, value] : engine::EnumTraits<SceneId>::Info().values) {
    if (std::find(scenes.begin(), scenes.end(), name) == scenes.end()) {
      report.Problem(file + ": field 'scenes': the game loads '" + name + "', which is not listed");
    }
  }
  if (!scenes.empty()) {
    const std::string last = std::filesystem::path(scenes.back()).stem().string();
    if (!engine::EnumParse<SceneId>(last)) {
      report.Problem(file + ": field 'scenes': the last scene '" + scenes.back() +
                     "' names no level, so the end of the game cannot be found");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: scenecheck [ASSETS_DIR]\n");
    return 2;
  }
  if (argc == 2) engine::Assets::SetRoot(argv[1]);
  if (!std::filesystem::is_directory(engine::Assets::Root())) {
    std::fprintf(stderr, "scenecheck: %s: not a folder\n", engine::Assets::Root().c_str());
    return 2;
  }
  Report report;
  const auto scenes = ReadBuildList(report);
  std::set<std::string> checkedMaps;
  if (scenes) {
    checkedMaps = CheckScenes(*scenes, report);
    CheckSceneIds(*scenes, report);
  }
  const int maps = CheckOtherMaps(checkedMaps, report);
  const int templates = CheckTemplates(report);
  std::printf("scenecheck: %zu scenes, %d maps and %d templates in %s, %d problem%s\n", scenes ? scenes->size() : 0,
              maps, templates, engine::Assets::Root().c_str(), report.problems(), report.problems() == 1 ? "" : "s");
  return report.problems() == 0 ? 0 : 1;
}
