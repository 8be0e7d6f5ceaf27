#include "engine/core/Assets.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::string& RootStorage() {
  static std::string root = [] {
    const char* env = std::getenv("RIFFRUN_ASSETS");
    return std::string(env && *env ? env : RIFFRUN_ASSET_DIR);
  }();
  return root;
}

struct LayerTable {
  std::string names[32];
};

const LayerTable& Table() {
  static const LayerTable table = [] {
    LayerTable t;
    t.names[0] = "Default";
    std::string error;
    const auto text = Assets::ReadText("physics.json", error);
    if (!text) {
      Log::Error(error);
      return t;
    }
    const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.contains("layers") || !j["layers"].is_object()) {
      Log::Error(Assets::Path("physics.json") + ": field 'layers' must be an object of name: index");
      return t;
    }
    for (const auto& [name, index] : j["layers"].items()) {
      if (!index.is_number_integer() || index.get<int>() < 0 || index.get<int>() > 31) {
        Log::Error(Assets::Path("physics.json") + ": layer '" + name + "' needs an index 0-31");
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
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": file not found";
    return std::nullopt;
  }
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<std::string> Assets::List(const std::string& folder, const std::string& extension) {
  std::vector<std::string> out;
  const std::filesystem::path base = Path(folder);
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(base, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file() && it->path().extension() == extension) {
      out.push_back(std::filesystem::relative(it->path(), Root()).generic_string());
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

int Layers::NameToLayer(const std::string& name) {
  const LayerTable& t = Table();
  for (int i = 0; i < 32; ++i) {
    if (!name.empty() && t.names[i] == name) return i;
  }
  return -1;
}

}  // namespace engine
