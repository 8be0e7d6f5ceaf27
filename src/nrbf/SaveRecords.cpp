#include "nrbf/SaveRecords.h"

#include <utility>

namespace {

constexpr std::pair<SceneId, std::string_view> kSceneNames[] = {
    {SceneId::MainScreen, "MainScreen"}, {SceneId::Level1, "Level1"},   {SceneId::Level2, "Level2"},
    {SceneId::Level3, "Level3"},         {SceneId::Level4, "Level4"},   {SceneId::Level5, "Level5"},
    {SceneId::Level6, "Level6"},         {SceneId::Level7, "Level7"},   {SceneId::Level8, "Level8"},
    {SceneId::Level9, "Level9"},         {SceneId::Level10, "Level10"}, {SceneId::Level11, "Level11"},
    {SceneId::Level12, "Level12"},       {SceneId::Level13, "Level13"}, {SceneId::Level14, "Level14"},
    {SceneId::Level15, "Level15"},       {SceneId::Level16, "Level16"}, {SceneId::Level17, "Level17"},
    {SceneId::Level18, "Level18"},       {SceneId::Level19, "Level19"}, {SceneId::Level20, "Level20"},
    {SceneId::Level21, "Level21"},       {SceneId::Level22, "Level22"}, {SceneId::Level23, "Level23"},
    {SceneId::Level24, "Level24"},       {SceneId::Level25, "Level25"}, {SceneId::Level26, "Level26"},
    {SceneId::Level28, "Level28"},       {SceneId::Level29, "Level29"}, {SceneId::Level30, "Level30"},
};

constexpr std::pair<FinalBossId, std::string_view> kBossNames[] = {
    {FinalBossId::None, "None"},
    {FinalBossId::AlienBoss, "AlienBoss"},
    {FinalBossId::HeadBoss, "HeadBoss"},
    {FinalBossId::Dracula, "Dracula"},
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

std::optional<std::string_view> NameOf(SceneId id) { return Lookup(kSceneNames, id); }
std::optional<std::string_view> NameOf(FinalBossId id) { return Lookup(kBossNames, id); }
std::optional<SceneId> SceneIdFromName(std::string_view name) { return Lookup(kSceneNames, name); }
std::optional<FinalBossId> FinalBossIdFromName(std::string_view name) { return Lookup(kBossNames, name); }
SceneId ParseSceneId(std::string_view name) { return SceneIdFromName(name).value_or(SceneId::MainScreen); }
FinalBossId ParseFinalBossId(std::string_view name) { return FinalBossIdFromName(name).value_or(FinalBossId::None); }
