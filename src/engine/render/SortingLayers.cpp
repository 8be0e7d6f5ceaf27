/*
 * Turns sorting layer names into positions that renderers can be ordered by. The list is read
 * once, from an optional JSON file or built-in defaults, and a lookup is a linear search through
 * it.
 */
#include "engine/render/SortingLayers.h"

#include <algorithm>
#include <set>

#include "engine/core/Json.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"

namespace engine {
namespace {

std::vector<std::string> Read() {
  const std::vector<std::string> defaults = {"Background", "Default", "Foreground", "UI"};
  const std::string file = "rendering.json";
  std::string error;
  auto text = Assets::ReadText(file, error);
  if (!text) return defaults;  // the file is optional
  auto root = ParseJson(*text, Assets::Path(file), error);
  if (!root) {
    Log::Error(error);
    return defaults;
  }
  auto list = root->is_object() ? root->find("sortingLayers") : root->end();
  if (!root->is_object() || list == root->end()) return defaults;
  std::vector<std::string> names;
  if (list->is_array()) {
    for (const auto& n : *list) {
      if (!n.is_string()) {
        // One entry that is not a string discards the whole list, so it reaches the same error and
        // defaults as an empty one.
        names.clear();
        break;
      }
      names.push_back(n.get<std::string>());
    }
  }
  if (names.empty()) {
    Log::Error(Assets::Path(file) + ": field 'sortingLayers': expected a non-empty list of names");
    return defaults;
  }
  return names;
}

}  // namespace

// Read runs on the first call only; later edits to the file are not picked up.
const std::vector<std::string>& SortingLayers::Names() {
  static const std::vector<std::string> names = Read();
  return names;
}

int SortingLayers::IndexOf(const std::string& name) {
  const auto& names = Names();
  auto it = std::find(names.begin(), names.end(), name);
  if (it != names.end()) return static_cast<int>(it - names.begin());
  // Gather looks up each live renderer's layer every frame, so a name is remembered once warned
  // about.
  static std::set<std::string, std::less<>> warned;
  if (warned.insert(name).second) Log::Warning("unknown sorting layer '" + name + "', drawn as Default");
  auto fallback = std::find(names.begin(), names.end(), "Default");
  // A list without "Default" sends unknown names to index 0, the layer drawn first.
  return fallback != names.end() ? static_cast<int>(fallback - names.begin()) : 0;
}

}  // namespace engine
