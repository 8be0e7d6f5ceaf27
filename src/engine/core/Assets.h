#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// The assets folder: the build list, scenes, templates, sprites, audio, fonts, bindings.
class Assets {
 public:
  /// The RIFFRUN_ASSETS environment variable when set; for a program of the build tree, the
  /// source tree's folder; otherwise the first that holds the build list of: "assets" beside the
  /// program, "../share/riffrun/assets" from it, the installed data folder; the source tree's
  /// folder last. SetRoot overrides it.
  static const std::string& Root();
  static void SetRoot(std::string root);
  /// The absolute path of `relative` inside the assets folder.
  static std::string Path(const std::string& relative);
  /// No asset file is larger: the biggest map is a fraction of this.
  static constexpr std::uintmax_t kMostBytes = 64u << 20;
  /// The whole file, or nothing with `error` naming the file; a path that is no regular file (a
  /// device, a folder) or a file over kMostBytes is refused, since a scene may name any path.
  static std::optional<std::string> ReadText(const std::string& relative, std::string& error);
  /// Every file below `folder` with the extension, as paths relative to the assets folder.
  static std::vector<std::string> List(const std::string& folder, const std::string& extension);
};

/// Physics layer names (0 to 31), read once from "physics.json".
class Layers {
 public:
  /// The layer called `name`, or -1.
  static int NameToLayer(const std::string& name);
};

}  // namespace engine
