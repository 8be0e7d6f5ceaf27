/*
 * Stores the game's progress and each boss's state as record files in one slot folder. Read and
 * Write share two collections keyed by path: lastGood_ answers for a file that has turned bad, and
 * unreadable_ blocks writes over one that could not be moved aside. Continuing takes two steps:
 * LoadGameAndUpdatePlayerPosition raises a flag, and the next OnLoadNewLevel consumes it and
 * starts UpdateGuyPosition, which reads the record again and moves the Guy.
 */
#include "game/GamePersistenceSystem.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "game/FallGuard.h"
#include "game/GameIds.h"
#include "game/ServiceAccess.h"
#include "nrbf/AtomicFile.h"
#include "nrbf/SaveCodec.h"
#include "player/GuyController.h"

using namespace engine;
namespace fs = std::filesystem;

RIFFRUN_REGISTER_COMPONENT(GamePersistenceSystem);


GamePersistenceSystem* GamePersistenceSystem::instance() {
  return service::Registered<GamePersistenceSystem>("Game/GamePersistenceSystem");
}

void GamePersistenceSystem::OnCreate() {
  // Only the first system in the world registers, persists and cleans up; a later one leaves the
  // handle as it is.
  if (Ref<GamePersistenceSystem>& registered = service::Handle<GamePersistenceSystem>(world()); !registered) {
    registered = this;
    world().DontDestroyOnLoad(entity());
    RemoveStaleTemporaries();
  }
}

std::string GamePersistenceSystem::SlotFolder() const {
  // The slot is a designer setting, but it becomes part of a path: keep it a single plain name.
  const bool plain = !slot.empty() && slot != "." && slot != ".." &&
                     slot.find_first_of("/\\:") == std::string::npos && slot.find('\0') == std::string::npos;
  // An empty name would make the data folder itself the slot, and ".." or "a/b" would lead
  // elsewhere. Callers must test for the empty result before building a path from it.
  if (!plain) {
    Log::Error("GamePersistenceSystem: slot \"" + slot + "\" is not a plain folder name; nothing is saved or read");
    return {};
  }
  return Platform::DataFolder() + "/" + slot;
}

void GamePersistenceSystem::RemoveStaleTemporaries() const {
  // What the game writes there: its saves (.data) and the player's files (.json).
  const auto ours = [](std::string_view target) { return target.ends_with(".data") || target.ends_with(".json"); };
  const std::string slotFolder = SlotFolder();
  // The data folder is cleaned even when the slot name is refused; the empty entry is skipped
  // below.
  for (const std::string& folder : {Platform::DataFolder(), slotFolder}) {
    if (folder.empty()) continue;
    for (const fs::path& stale : nrbf::RemoveStaleTemporaries(folder, ours)) {
      Log::Info(stale.string() + ": removed, left by a save cut short");
    }
  }
}

void GamePersistenceSystem::CheckCurrentSlot() {
  const std::string folder = SlotFolder();
  if (folder.empty()) return;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) Log::Error(folder + ": cannot create the slot folder: " + ec.message());
}

namespace {
// An id named Foo maps to fbsFoo.data in the folder, so each boss has a file of its own.
std::string BossFile(const std::string& folder, FinalBossId id) {
  return folder + "/fbs" + EnumName(id) + ".data";
}

}  // namespace

template <class T>
std::optional<T> GamePersistenceSystem::Read(const std::string& path) {
  std::error_code ec;
  // A missing file is no failure. Its remembered record is dropped too, or progress deleted from
  // disk could come back from memory.
  if (!fs::exists(path, ec)) {
    lastGood_.erase(path);
    unreadable_.erase(path);
    return std::nullopt;
  }
  auto record = save::ReadFile(path);
  if (record && std::holds_alternative<T>(*record)) {
    lastGood_.insert_or_assign(path, *record);
    unreadable_.erase(path);
    return std::get<T>(*record);
  }
  const std::string why = record ? path + ": holds another kind of record" : record.error().message;
  // Once the bad file is moved aside its path is free and saves may go there again. If the move
  // fails, the path stays blocked until a later read succeeds or sets the file aside, the file is
  // gone, or DeleteGame clears the set.
  if (const auto aside = nrbf::SetAside(path)) {
    unreadable_.erase(path);
    Log::Error(why + "; set aside as " + aside->string());
  } else {
    unreadable_.insert(path);
    Log::Error(why + "; " + aside.error().message + ", so nothing is saved over it");
  }
  const auto known = lastGood_.find(path);
  // get_if gives null when the remembered record is of the other kind, so the caller gets nothing
  // rather than a wrong type.
  const T* kept = known == lastGood_.end() ? nullptr : std::get_if<T>(&known->second);
  if (!kept) return std::nullopt;
  Log::Info(path + ": the record last read this run stands in for it");
  return *kept;
}

bool GamePersistenceSystem::Write(const std::string& path, const Record& record) {
  if (unreadable_.contains(path)) {
    Log::Error(path + ": could not be read or set aside; not written over");
    return false;
  }
  if (auto status = save::WriteFile(path, record); !status) {
    Log::Error(path + ": not saved: " + status.error().message);
    return false;
  }
  // Remembered only after the write succeeded, so a failed save never stands in for what the file
  // held.
  lastGood_.insert_or_assign(path, record);
  return true;
}

void GamePersistenceSystem::SaveGame(const GameData& gameData) {
  CheckCurrentSlot();
  const std::string folder = SlotFolder();
  if (folder.empty()) return;
  const std::string path = folder + "/game.data";
  // A long replay checks each portal's save by this line rather than by stopping at every one.
  if (Write(path, gameData)) Log::Info(path + ": saved, currentScene " + EnumName(gameData.currentScene));
  RestartPlayClock();
}

std::optional<GameData> GamePersistenceSystem::LoadGame() {
  const std::string folder = SlotFolder();
  if (folder.empty()) return std::nullopt;
  const std::string path = folder + "/game.data";
  Log::Info(path);
  std::optional<GameData> data = Read<GameData>(path);
  if (data && !Playable(data->currentScene)) {
    // Continue would fade the menu out into nothing: the game goes on from the first level.
    Log::Error(path + ": field 'currentScene' is " + EnumName(data->currentScene) +
               ", which names no scene of the game; it goes on from Level1");
    data->currentScene = SceneId::Level1;
    // The coordinates belong to the scene that was refused and mean nothing in Level1; without
    // them UpdateGuyPosition leaves the Guy where the level put him.
    data->playerLastPosition.reset();
  }
  return data;
}

bool GamePersistenceSystem::Playable(SceneId id) const {
  const std::string name = EnumName(id);
  // An id whose name does not parse back is not one of the enumerated scenes, as can happen with a
  // number read from a file.
  if (!EnumParse<SceneId>(name)) return false;
  const auto& scenes = world().buildList();
  // With an empty build list every enumerated scene passes. Otherwise a file's stem must equal the
  // name: "a/Level1.scene" matches Level1, but not Level10.
  return scenes.empty() || std::any_of(scenes.begin(), scenes.end(), [&](const std::string& scene) {
           return fs::path(scene).stem().string() == name;
         });
}

std::optional<GameData> GamePersistenceSystem::LoadGameAndUpdatePlayerPosition() {
  auto data = LoadGame();
  // Without a record the flag is not raised here, so a failed load does not ask for the Guy to be
  // moved.
  if (data) updatePlayerPosition = true;
  // Time in the menu before Continue is not play.
  RestartPlayClock();
  return data;
}

void GamePersistenceSystem::RestartPlayClock() { playClockStart_ = world().clock().time; }

float GamePersistenceSystem::UnsavedPlayTime() const {
  // Subtracting before narrowing to float keeps the precision late in a long run: a start of 100
  // and a time of 160 give 60.
  return static_cast<float>(world().clock().time - playClockStart_);
}

void GamePersistenceSystem::DeleteGame() {
  const std::string folder = SlotFolder();
  if (folder.empty()) return;
  Log::Info(folder);
  CheckCurrentSlot();
  RestartPlayClock();
  lastGood_.clear();
  // Write consults this set without looking at the disk, so an entry left behind would refuse the
  // new game's first save to that path.
  unreadable_.clear();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.is_regular_file()) fs::remove(entry.path(), ec);
  }
}

void GamePersistenceSystem::SaveFinalBossState(const FinalBossStateData& data) {
  CheckCurrentSlot();
  const std::string folder = SlotFolder();
  if (folder.empty()) return;
  const std::string path = BossFile(folder, data.finalBossId);
  Log::Info(path);
  Write(path, data);
}

std::optional<FinalBossStateData> GamePersistenceSystem::LoadFinalBossState(FinalBossId finalBossId) {
  CheckCurrentSlot();
  const std::string folder = SlotFolder();
  if (folder.empty()) return std::nullopt;
  const std::string path = BossFile(folder, finalBossId);
  Log::Info(path);
  return Read<FinalBossStateData>(path);
}

Sequence GamePersistenceSystem::UpdateGuyPosition() {
  co_await Wait(0.1);
  // The record is read again after the wait instead of being carried across the level change, so
  // the flag is all that has to survive it.
  const auto data = LoadGame();
  GuyController* guy = GuyController::instance();
  if (guy && data && data->playerLastPosition && SavedPositionInLevel(*data)) {
    const VectorSerializable3& p = *data->playerLastPosition;
    guy->transform().SetPosition({p.x, p.y, p.z});
  }
}

bool GamePersistenceSystem::SavedPositionInLevel(const GameData& data) {
  // The caller must have checked that playerLastPosition is set; it is dereferenced here
  // unconditionally.
  const VectorSerializable3& p = *data.playerLastPosition;
  World* current = World::Current();
  // InsideLevel sees only x and y, so z is checked separately. Sharing FallGuard's margin means a
  // position accepted here is not one that FallGuard would treat as a fall in the same bounds.
  if (current && std::isfinite(p.z) && InsideLevel(*current, {p.x, p.y}, FallGuard::kMargin)) return true;
  Log::Error("game.data: the saved position (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
             std::to_string(p.z) + ") lies outside the level; the Guy starts at its spawn");
  return false;
}

void GamePersistenceSystem::OnLoadNewLevel() {
  if (!updatePlayerPosition) return;
  StartSequence(UpdateGuyPosition());
  // Clearing the flag makes one Continue move the Guy once; later level changes leave him at their
  // spawn. The sequence already started does not read it.
  updatePlayerPosition = false;
}

void GamePersistenceSystem::Fields(FieldVisitor& v) {
  v("slot", slot);
  v("updatePlayerPosition", updatePlayerPosition);
}
