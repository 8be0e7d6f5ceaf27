#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/app/BuildList.h"
#include "engine/core/Assets.h"
#include "nrbf/SaveRecords.h"

namespace {

struct ListedScene {
  SceneId id;
  const char* name;
};

constexpr ListedScene kEveryScene[] = {
#define RIFFRUN_LISTED_SCENE(name, value, level) {SceneId::name, #name},
    RIFFRUN_SCENES(RIFFRUN_LISTED_SCENE)
#undef RIFFRUN_LISTED_SCENE
};

// A scene in the build list without an id loads as the main screen; an id without a scene in the
// list cannot be loaded at all. Either silently breaks a portal, a Continue or the ending.
TEST(SceneList, TheBuildListAndTheSceneIdsNameTheSameScenes) {
  std::string error;
  const auto built = engine::ReadBuildList(error);
  ASSERT_TRUE(built) << error;
  std::set<std::string> names(built->begin(), built->end());
  for (const std::string& name : *built) EXPECT_TRUE(SceneIdFromName(name)) << name << " has no SceneId";
  for (const ListedScene& scene : kEveryScene) {
    EXPECT_TRUE(names.count(scene.name)) << scene.name << " is not in build.json";
    EXPECT_TRUE(std::filesystem::exists(engine::Assets::Path(std::string("scenes/") + scene.name + ".json")))
        << scene.name << " has no scene file";
  }
  ASSERT_FALSE(built->empty());
  EXPECT_TRUE(IsLevel(ParseSceneId(built->back()))) << "the build list ends with " << built->back();
}

TEST(SceneList, LevelsAreTheScenesTheGuyPlaysIn) {
  EXPECT_FALSE(IsLevel(SceneId::MainScreen));
  EXPECT_TRUE(IsLevel(SceneId::Level1));
  EXPECT_TRUE(IsLevel(SceneId::Level26));
  EXPECT_TRUE(IsLevel(SceneId::Level30));
  EXPECT_FALSE(IsLevel(static_cast<SceneId>(27)));
  EXPECT_FALSE(IsLevel(static_cast<SceneId>(-1)));
}

}  // namespace
