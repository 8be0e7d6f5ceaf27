/*
 * Turns build.json into the ordered scene list by reading, parsing and checking it, and the first
 * failure ends the call with its reason in error.
 */
#include "engine/app/BuildList.h"

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Json.h"

namespace engine {

std::optional<std::vector<std::string>> ReadBuildList(std::string& error) {
  const auto text = Assets::ReadText("build.json", error);
  if (!text) return std::nullopt;
  auto j = ParseJson(*text, Assets::Path("build.json"), error);
  if (!j) return std::nullopt;
  if (!j->contains("scenes") || !(*j)["scenes"].is_array() || (*j)["scenes"].empty()) {
    error = Assets::Path("build.json") + ": field 'scenes' must be a non-empty list of scene names";
    return std::nullopt;
  }
  std::vector<std::string> scenes;
  for (const auto& s : (*j)["scenes"]) {
    // One bad entry rejects the whole list: ["a", 3] gives nothing rather than just "a".
    if (!s.is_string()) {
      error = Assets::Path("build.json") + ": field 'scenes' holds " + Excerpt(s) + ", not a name";
      return std::nullopt;
    }
    scenes.push_back(s.get<std::string>());
  }
  return scenes;
}


}  // namespace engine
