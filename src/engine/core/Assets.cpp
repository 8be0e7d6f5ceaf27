/*
 * Finds the assets folder, reads and lists files below it, and looks up physics layers by name.
 * The root is worked out at its first use and then kept until SetRoot replaces it. The layer table
 * is loaded through ReadText at the first lookup and never reloaded, so SetRoot must come before
 * that lookup to affect it.
 */
#include "engine/core/Assets.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

/// The folder of the running program, or empty when the system cannot say.
fs::path ProgramFolder() {
  char* base = SDL_GetBasePath();
  if (!base) return {};
  fs::path folder(base);
  SDL_free(base);
  // SDL's path ends in a separator, which would make parent_path return the same folder:
  // "/opt/game/bin/" becomes "/opt/game/bin", whose parent is then "/opt/game".
  return folder.has_filename() ? folder : folder.parent_path();
}

// Compares whole path components, so "/a/build2" is not within "/a/build", while a folder is
// within itself.
bool Within(const fs::path& path, const fs::path& folder) {
  const auto [end, ignored] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return end == folder.end();
}

std::string FindRoot() {
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("RIFFRUN_ASSETS"); env && *env) return env;
  std::error_code ec;
  const fs::path program = fs::weakly_canonical(ProgramFolder(), ec);
  // A program of the build tree plays the source tree's assets, not an older installed copy.
  if (!program.empty() && Within(program, fs::weakly_canonical(RIFFRUN_BUILD_DIR, ec))) return RIFFRUN_ASSET_DIR;
  const fs::path candidates[] = {
      program / "assets",                             // beside the program
      program.parent_path() / "share/riffrun/assets",  // an installed tree, wherever its prefix went
      RIFFRUN_INSTALL_ASSET_DIR,                       // where the build was configured to install
  };
  for (const fs::path& folder : candidates) {
    // An unknown program folder would turn the first candidate into a path relative to the working
    // directory, so it is ruled out first.
    if (!program.empty() && fs::is_regular_file(folder / "build.json", ec)) return folder.string();
  }
  return RIFFRUN_ASSET_DIR;
}

std::string& RootStorage() {
  static std::string root = FindRoot();
  return root;
}

struct LayerTable {
  std::string names[32];
};

const LayerTable& Table() {
  static const LayerTable table = [] {
    LayerTable t;
    // Layer 0 has this name even when the file cannot be used, unless the file gives index 0
    // another.
    t.names[0] = "Default";
    std::string error;
    const auto text = Assets::ReadText("physics.json", error);
    if (!text) {
      Log::Error(error);
      return t;
    }
    // Parsing without exceptions: bad JSON gives a discarded value, which the next check catches.
    const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.contains("layers") || !j["layers"].is_object()) {
      Log::Error(Assets::Path("physics.json") + ": field 'layers' must be an object of name: index");
      return t;
    }
    for (const auto& [name, index] : j["layers"].items()) {
      if (!index.is_number_integer() || index.get<int>() < 0 || index.get<int>() > 31) {
        Log::Error(Assets::Path("physics.json") + ": layer '" + name + "' needs an index 0-31");
        // A bad entry is skipped, and the other layers still load.
        continue;
      }
      t.names[index.get<int>()] = name;
    }
    return t;
  }();
  return table;
}

}  // namespace

const std::string& Assets::Root() { return RootStorage(); }
void Assets::SetRoot(std::string root) { RootStorage() = std::move(root); }
std::string Assets::Path(const std::string& relative) { return Root() + "/" + relative; }

std::optional<std::string> Assets::ReadText(const std::string& relative, std::string& error) {
  const std::string path = Path(relative);
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) {
    error = path + ": file not found";
    return std::nullopt;
  }
  if (!fs::is_regular_file(status)) {
    error = path + ": not a regular file";
    return std::nullopt;
  }
  // Checked before anything is read; a file of exactly 67108864 bytes still passes.
  if (const std::uintmax_t size = fs::file_size(path, ec); !ec && size > kMostBytes) {
    error = path + ": larger than any asset can be (" + std::to_string(size) + " bytes)";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": file not found";
    return std::nullopt;
  }
  std::ostringstream out;
  // An empty file gives an empty string, not nullopt.
  out << in.rdbuf();
  return out.str();
}

std::vector<std::string> Assets::List(const std::string& folder, const std::string& extension) {
  std::vector<std::string> out;
  const std::filesystem::path base = Path(folder);
  std::error_code ec;
  // Errors go to ec instead of being thrown: a missing folder gives an empty list, and a later
  // error ends the walk with what was found so far.
  for (auto it = std::filesystem::recursive_directory_iterator(base, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // The extension includes its dot, as in ".json", and case matters.
    if (it->is_regular_file() && it->path().extension() == extension) {
      out.push_back(std::filesystem::relative(it->path(), Root()).generic_string());
    }
  }
  // Directory order is unspecified, so sorting makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

int Layers::NameToLayer(const std::string& name) {
  const LayerTable& t = Table();
  for (int i = 0; i < 32; ++i) {
    // Unused slots hold empty names, so an empty query would otherwise match the first of them.
    if (!name.empty() && t.names[i] == name) return i;
  }
  return -1;
}

}  // namespace engine
