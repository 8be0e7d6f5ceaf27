#pragma once
#include <string>
#include <vector>

namespace engine {

/// Named sorting layers, drawn in list order: "Background", "Default", "Foreground", "UI",
/// unless "rendering.json" in the assets folder lists others as {"sortingLayers": [...]}.
class SortingLayers {
 public:
  static const std::vector<std::string>& Names();
  /// The position of `name` in the list; an unknown name sorts as "Default" (warned once).
  static int IndexOf(const std::string& name);
};

}  // namespace engine
