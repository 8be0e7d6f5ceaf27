#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>

#include "engine/core/Component.h"
#include "game/ISceneStateReporter.h"
#include "nrbf/SaveRecords.h"

/// Keeps the player's progress and the bosses' fates in a slot folder under the data folder.
class GamePersistenceSystem : public engine::Component, public ISceneStateReporter {
  RIFFRUN_COMPONENT(GamePersistenceSystem)
 public:
  /// The slot folder's name; one that would leave the data folder is refused.
  std::string slot = "slot0";
  /// The next level load moves the Guy to the stored position.
  bool updatePlayerPosition = false;

  static GamePersistenceSystem* instance();

  /// Creates the slot folder when it is missing.
  void CheckCurrentSlot();
  void SaveGame(const GameData& gameData);
  /// The stored progress; one whose scene is not in the game goes on from Level1, logged.
  std::optional<GameData> LoadGame();
  std::optional<GameData> LoadGameAndUpdatePlayerPosition();
  /// Deletes every file directly inside the slot folder.
  void DeleteGame();
  void SaveFinalBossState(const FinalBossStateData& finalBossStateData);
  std::optional<FinalBossStateData> LoadFinalBossState(FinalBossId finalBossId);
  engine::Sequence UpdateGuyPosition();
  /// Whether the stored position lies in the current level; logged when it does not, and the
  /// Guy stays at the level's spawn.
  static bool SavedPositionInLevel(const GameData& data);
  /// Game time played since this run last saved, continued or deleted the game: what a save
  /// adds to the stored play time.
  float UnsavedPlayTime() const;

  void OnStartLoadNewLevel() override {}
  void OnLoadNewLevel() override;

  void OnCreate() override;
  void Fields(engine::FieldVisitor& v) override;

  /// The slot folder, or empty (with the error logged) when `slot` is not a plain folder name.
  std::string SlotFolder() const;

 private:
  /// The world's game time when the play-time count last started over.
  double playClockStart_ = 0;
  void RestartPlayClock();
  /// Temporary files of saves cut short by a crash, in the data and slot folders.
  void RemoveStaleTemporaries() const;
  bool Playable(SceneId id) const;

  using Record = std::variant<GameData, FinalBossStateData>;
  /// The record in `path` if it holds a T. A file that cannot be read is set aside, and the last
  /// record this run read or wrote there answers for it: a save after a failed read keeps what
  /// the file held.
  template <class T>
  std::optional<T> Read(const std::string& path);
  /// False, with the reason logged, when nothing was written.
  bool Write(const std::string& path, const Record& record);
  std::map<std::string, Record> lastGood_;
  /// Files that exist but could neither be read nor set aside: never written over.
  std::set<std::string> unreadable_;
};
