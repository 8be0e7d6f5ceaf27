// Every map of the game goes through the real editor (opened and saved again by Tiled's command
// line) and must build to the same entities and tiles: a designer can open, edit and save each
// map without losing anything.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Dump.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/core/World.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

bool TiledInstalled() { return std::system("command -v tiled >/dev/null 2>&1") == 0; }

/// The game's maps, as paths inside the assets folder.
std::vector<std::string> GameMaps() { return Assets::List("maps", ".tmj"); }

/// A scratch assets folder holding copies of the maps and tilesets beside links to the rest, so
/// that what Tiled saves there keeps its relative paths.
class RoundTrip : public ::testing::TestWithParam<std::string> {
 protected:
  RoundTrip() : assets_(Assets::Root()) {
    Log::SetQuiet(true);
    scratch_ = fs::temp_directory_path() / ("riffrun-roundtrip-" + std::to_string(getpid()) + "-" +
                                            fs::path(GetParam()).stem().string());
    fs::remove_all(scratch_);
    fs::create_directories(scratch_ / "maps");
    for (const char* shared : {"resources", "sprites", "physics.json"}) {
      fs::create_symlink(fs::path(assets_) / shared, scratch_ / shared);
    }
    for (const auto& entry : fs::directory_iterator(fs::path(assets_) / "maps")) {
      fs::copy_file(entry.path(), scratch_ / "maps" / entry.path().filename());
    }
  }
  ~RoundTrip() override {
    Assets::SetRoot(assets_);
    Log::SetQuiet(false);
    fs::remove_all(scratch_);
  }

  /// The map's entities as the dump writes them, and the problems building it.
  nlohmann::json Build(const std::string& root, const std::string& map, std::vector<std::string>& errors) {
    Assets::SetRoot(root);
    World world;
    errors = CheckMap(world, map);
    return DumpWorld(world)["entities"];
  }

  std::string assets_;
  fs::path scratch_;
};

TEST_P(RoundTrip, TiledSavesTheMapWithoutLosingAnything) {
  if (!TiledInstalled()) GTEST_SKIP() << "tiled is not installed (apt install tiled): the round trip is not run";
  const fs::path in = scratch_ / GetParam();
  const fs::path out = in.parent_path() / ("saved-" + in.filename().string());
  const std::string command = "QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=" + scratch_.string() +
                              " tiled --export-map json '" + in.string() + "' '" + out.string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  ASSERT_TRUE(fs::exists(out)) << command;

  std::vector<std::string> before, after;
  const nlohmann::json original = Build(assets_, GetParam(), before);
  const nlohmann::json saved =
      Build(scratch_.string(), fs::relative(out, scratch_).generic_string(), after);
  EXPECT_EQ(before, std::vector<std::string>{});
  EXPECT_EQ(after, std::vector<std::string>{});
  ASSERT_FALSE(original.empty());
  ASSERT_EQ(original.size(), saved.size());
  for (std::size_t i = 0; i < original.size(); ++i) {
    EXPECT_EQ(original[i], saved[i]) << "entity " << original[i]["path"] << " changed in Tiled's save";
  }
}

INSTANTIATE_TEST_SUITE_P(GameMaps, RoundTrip, ::testing::ValuesIn(GameMaps()), [](const auto& p) {
  return fs::path(p.param).stem().string();
});

}  // namespace
