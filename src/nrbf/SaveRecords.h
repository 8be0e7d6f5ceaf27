#pragma once

// The records the game keeps in its save files, and the enumerations they use.
// Plain data with no engine dependency, so that game code, tools and tests can
// all include it.

#include <cstdint>
#include <optional>
#include <string_view>

#include "nrbf/IntList.h"

// Every scene with the value the save files store for it and whether it is a level (a scene the
// Guy plays in). The one list the enumeration, its names and the scene lookups are made from: a new
// scene is one line here and one in assets/build.json. 27 has no scene, but a file may still hold it.
#define RIFFRUN_SCENES(X) \
  X(MainScreen, 0, false) \
  X(Level1, 1, true) \
  X(Level2, 2, true) \
  X(Level3, 3, true) \
  X(Level4, 4, true) \
  X(Level5, 5, true) \
  X(Level6, 6, true) \
  X(Level7, 7, true) \
  X(Level8, 8, true) \
  X(Level9, 9, true) \
  X(Level10, 10, true) \
  X(Level11, 11, true) \
  X(Level12, 12, true) \
  X(Level13, 13, true) \
  X(Level14, 14, true) \
  X(Level15, 15, true) \
  X(Level16, 16, true) \
  X(Level17, 17, true) \
  X(Level18, 18, true) \
  X(Level19, 19, true) \
  X(Level20, 20, true) \
  X(Level21, 21, true) \
  X(Level22, 22, true) \
  X(Level23, 23, true) \
  X(Level24, 24, true) \
  X(Level25, 25, true) \
  X(Level26, 26, true) \
  X(Level28, 28, true) \
  X(Level29, 29, true) \
  X(Level30, 30, true)

#define RIFFRUN_FINAL_BOSSES(X) X(None, 0) X(AlienBoss, 1) X(HeadBoss, 2) X(Dracula, 3)

/// Scene names with fixed values; the scene loaded for a value is the scene named like its
/// enumerator.
enum class SceneId : std::int32_t {
#define RIFFRUN_SCENE_ENUMERATOR(name, value, level) name = value,
  RIFFRUN_SCENES(RIFFRUN_SCENE_ENUMERATOR)
#undef RIFFRUN_SCENE_ENUMERATOR
};

enum class FinalBossId : std::int32_t {
#define RIFFRUN_BOSS_ENUMERATOR(name, value) name = value,
  RIFFRUN_FINAL_BOSSES(RIFFRUN_BOSS_ENUMERATOR)
#undef RIFFRUN_BOSS_ENUMERATOR
};

/// Whether the scene is one the Guy plays in (a campaign or special level), not a menu; false for
/// a value with no scene.
bool IsLevel(SceneId id);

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
