#pragma once

// The records the game keeps in its save files, and the enumerations they use.
// Plain data with no engine dependency, so that game code, tools and tests can
// all include it.

#include <cstdint>
#include <optional>
#include <string_view>

#include "nrbf/IntList.h"

/// Scene names with fixed values; the scene loaded for a value is the scene
/// named like its enumerator. 27 has no enumerator, but a file may still hold it.
enum class SceneId : std::int32_t {
  MainScreen = 0,
  Level1 = 1,
  Level2,
  Level3,
  Level4,
  Level5,
  Level6,
  Level7,
  Level8,
  Level9,
  Level10,
  Level11,
  Level12,
  Level13,
  Level14,
  Level15,
  Level16,
  Level17,
  Level18,
  Level19,
  Level20,
  Level21,
  Level22,
  Level23,
  Level24,
  Level25,
  Level26,
  Level28 = 28,
  Level29 = 29,
  Level30 = 30,
};

enum class FinalBossId : std::int32_t {
  None = 0,
  AlienBoss = 1,
  HeadBoss = 2,
  Dracula = 3,
};

/// The enumerator name of a value, or nothing for a value without one.
std::optional<std::string_view> NameOf(SceneId id);
std::optional<std::string_view> NameOf(FinalBossId id);

/// Case-sensitive lookup of an enumerator name; nothing when it names none.
std::optional<SceneId> SceneIdFromName(std::string_view name);
std::optional<FinalBossId> FinalBossIdFromName(std::string_view name);

/// The game's parse: a text that is no enumerator name gives MainScreen / None.
SceneId ParseSceneId(std::string_view name);
FinalBossId ParseFinalBossId(std::string_view name);

/// A position in world units.
struct VectorSerializable3 {
  float x = 0;
  float y = 0;
  float z = 0;

  VectorSerializable3() = default;
  VectorSerializable3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  bool operator==(const VectorSerializable3&) const = default;
};

/// The player's progress: the whole content of a slot's game.data.
struct GameData {
  SceneId currentScene = SceneId::Level1;
  /// Where the Guy stood at the last checkpoint; none after a portal save.
  std::optional<VectorSerializable3> playerLastPosition;
  /// Character values bought in the character selector.
  IntList charactersUnlocked;
  std::int32_t characterSelected = 0;
  /// Seconds; kept for the file layout, nothing reads or writes it.
  float timePlaying = 0;
  std::int32_t playerMoney = 0;
  std::int32_t deaths = 0;

  bool operator==(const GameData&) const = default;
};

/// Whether one final boss is dead: the content of fbs<BossName>.data.
struct FinalBossStateData {
  FinalBossId finalBossId = FinalBossId::None;
  bool dead = false;

  bool operator==(const FinalBossStateData&) const = default;
};
