/*
 * Translates scene and boss values to names and back by linear search through two tables. The
 * tables and the IsLevel switch are expanded from the lists in the header, so an entry added there
 * needs no edit here. The Parse functions run the same search and replace a miss with a default.
 */
#include "nrbf/SaveRecords.h"

#include <utility>

namespace {

// The views point at string literals made by #name, so a returned name stays valid for the whole
// run.
constexpr std::pair<SceneId, std::string_view> kSceneNames[] = {
#define RIFFRUN_SCENE_NAME(name, value, level) {SceneId::name, #name},
    RIFFRUN_SCENES(RIFFRUN_SCENE_NAME)
#undef RIFFRUN_SCENE_NAME
};

constexpr std::pair<FinalBossId, std::string_view> kBossNames[] = {
#define RIFFRUN_BOSS_NAME(name, value) {FinalBossId::name, #name},
    RIFFRUN_FINAL_BOSSES(RIFFRUN_BOSS_NAME)
#undef RIFFRUN_BOSS_NAME
};

template <class Enum, std::size_t N>
std::optional<std::string_view> Lookup(const std::pair<Enum, std::string_view> (&table)[N], Enum value) {
  for (const auto& [enumerator, name] : table) {
    if (enumerator == value) return name;
  }
  return std::nullopt;
}

template <class Enum, std::size_t N>
std::optional<Enum> Lookup(const std::pair<Enum, std::string_view> (&table)[N], std::string_view text) {
  for (const auto& [enumerator, name] : table) {
    if (name == text) return enumerator;
  }
  return std::nullopt;
}

}  // namespace

bool IsLevel(SceneId id) {
  switch (id) {
#define RIFFRUN_SCENE_IS_LEVEL(name, value, level) \
  case SceneId::name:                              \
    return level;
    RIFFRUN_SCENES(RIFFRUN_SCENE_IS_LEVEL)
#undef RIFFRUN_SCENE_IS_LEVEL
  }
  // Reached by a value with no case, such as 27.
  return false;
}

std::optional<std::string_view> NameOf(SceneId id) { return Lookup(kSceneNames, id); }
std::optional<std::string_view> NameOf(FinalBossId id) { return Lookup(kBossNames, id); }
std::optional<SceneId> SceneIdFromName(std::string_view name) { return Lookup(kSceneNames, name); }
std::optional<FinalBossId> FinalBossIdFromName(std::string_view name) { return Lookup(kBossNames, name); }
// The match is exact: "Level3" gives Level3, but "level3" or "Level27" gives MainScreen.
SceneId ParseSceneId(std::string_view name) { return SceneIdFromName(name).value_or(SceneId::MainScreen); }
FinalBossId ParseFinalBossId(std::string_view name) { return FinalBossIdFromName(name).value_or(FinalBossId::None); }
