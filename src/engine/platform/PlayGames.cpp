/*
 * Holds the game service in use and reads the catalogue of leaderboards and achievements from
 * JSON. Load parses the file and passes each list through ReadEntries, which drops an entry it
 * cannot identify and keeps the rest, so errors end up in the log and the caller gets whatever was
 * readable. The lookups then search those lists in file order.
 */
#include "engine/platform/PlayGames.h"

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/platform/LocalPlayGames.h"

namespace engine {

namespace {
// The first call creates the local service, so Get has one to return even if Set was never called.
std::shared_ptr<PlayGames>& Storage() {
  static std::shared_ptr<PlayGames> service = std::make_shared<LocalPlayGames>();
  return service;
}

/// The entries of list `field`; an entry without a text "constant" and "id" is logged and left out.
std::vector<PlayGamesCatalogue::Entry> ReadEntries(const nlohmann::json& root, const char* field,
                                                   const std::string& file) {
  std::vector<PlayGamesCatalogue::Entry> entries;
  // A missing list is no error: it gives no entries and logs nothing.
  if (!root.contains(field)) return entries;
  const nlohmann::json& list = root[field];
  if (!list.is_array()) {
    Log::Error(file + ": field '" + field + "' must be a list");
    return entries;
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    const nlohmann::json& e = list[i];
    const std::string where = file + ": " + field + "[" + std::to_string(i) + "]";
    if (!e.is_object()) {
      Log::Error(where + " must be an object");
      continue;
    }
    // A missing optional field gives an empty text silently and one of the wrong type does so with
    // a log line; a required field gives nullopt in both cases, also logged.
    const auto text = [&](const char* name, bool required) -> std::optional<std::string> {
      if (e.contains(name) && e[name].is_string()) return e[name].get<std::string>();
      if (required || e.contains(name)) Log::Error(where + ": field '" + name + "' must be a text");
      return required ? std::nullopt : std::optional<std::string>(std::string());
    };
    const auto constant = text("constant", true);
    const auto id = text("id", true);
    // Checked after both reads, so an entry lacking both fields gets both errors logged.
    if (!constant || !id) continue;
    PlayGamesCatalogue::Entry entry{*constant, *id, text("name", false).value_or(""),
                                    text("description", false).value_or(""), 0};
    if (e.contains("steps")) {
      if (e["steps"].is_number_integer() && e["steps"].get<int>() >= 0) {
        entry.steps = e["steps"].get<int>();
      } else {
        // The entry stays with steps at 0, so a value such as 2.5 leaves a plain achievement, not
        // an incremental one.
        Log::Error(where + ": field 'steps' must be a whole number of 0 or more");
      }
    }
    if (entry.name.empty()) entry.name = entry.constant;
    entries.push_back(std::move(entry));
  }
  return entries;
}

// The first match wins when an id is listed twice. The pointer leads into the list, so it holds
// until that list is changed or destroyed.
const PlayGamesCatalogue::Entry* Find(const std::vector<PlayGamesCatalogue::Entry>& list, const std::string& id) {
  for (const auto& e : list) {
    if (e.id == id) return &e;
  }
  return nullptr;
}
}  // namespace

PlayGames& PlayGames::Get() { return *Storage(); }
void PlayGames::Set(std::shared_ptr<PlayGames> playGames) {
  // Null puts a fresh local service back, which keeps Get's dereference valid. References from an
  // earlier Get may dangle once the old service loses its last owner.
  Storage() = playGames ? std::move(playGames) : std::make_shared<LocalPlayGames>();
}

PlayGamesCatalogue PlayGamesCatalogue::Load(const std::string& relativePath) {
  PlayGamesCatalogue catalogue;
  std::string error;
  const auto text = Assets::ReadText(relativePath, error);
  if (!text) {
    Log::Error(error);
    return catalogue;
  }
  const auto root = ParseJson(*text, Assets::Path(relativePath), error);
  if (!root) {
    Log::Error(error);
    return catalogue;
  }
  if (!root->is_object()) {
    Log::Error(Assets::Path(relativePath) + ": must hold an object with 'leaderboards' and 'achievements'");
    return catalogue;
  }
  catalogue.leaderboards = ReadEntries(*root, "leaderboards", Assets::Path(relativePath));
  catalogue.achievements = ReadEntries(*root, "achievements", Assets::Path(relativePath));
  return catalogue;
}

const PlayGamesCatalogue::Entry* PlayGamesCatalogue::FindAchievement(const std::string& id) const {
  return Find(achievements, id);
}

const PlayGamesCatalogue::Entry* PlayGamesCatalogue::FindLeaderboard(const std::string& id) const {
  return Find(leaderboards, id);
}

std::string PlayGamesCatalogue::IdOf(const std::string& constant) const {
  // Leaderboards come first, so a constant used in both lists gives the leaderboard's id.
  for (const auto* list : {&leaderboards, &achievements}) {
    for (const auto& e : *list) {
      if (e.constant == constant) return e.id;
    }
  }
  return {};
}

}  // namespace engine
