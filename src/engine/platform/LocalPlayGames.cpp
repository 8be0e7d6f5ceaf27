/*
 * Answers the game service calls from one JSON file in the data folder that holds the profile,
 * achievements and scores. Sync brings the records into memory, and the calls that change them
 * follow one path: Sync, the sign-in check, a lookup in the catalogue, the change, Save, then the
 * callback. The catalogue decides which ids exist, while the file holds only what players have
 * reached. Authenticate has to succeed before progress or scores are accepted.
 */
#include "engine/platform/LocalPlayGames.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <span>
#include <nlohmann/json.hpp>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "nrbf/AtomicFile.h"

namespace engine {

namespace {
constexpr const char* kPlayerId = "local";
constexpr const char* kPlayerName = "Player";

void Answer(const PlayGames::Done& done, bool success) {
  if (done) done(success);
}

std::string Quoted(const std::string& id) { return "\"" + id + "\""; }
}  // namespace

LocalPlayGames::LocalPlayGames(std::string cataloguePath) : cataloguePath_(std::move(cataloguePath)) {}

// With the catalogue already set, nothing is loaded from a path; the text in cataloguePath_ only
// serves the error messages.
LocalPlayGames::LocalPlayGames(PlayGamesCatalogue catalogue)
    : cataloguePath_("the given catalogue"), catalogue_(std::move(catalogue)) {}

std::string LocalPlayGames::StorePath() { return Platform::DataFolder() + "/" + kStoreFile; }

const PlayGamesCatalogue& LocalPlayGames::catalogue() {
  // Loaded on first use and kept from then on.
  if (!catalogue_) catalogue_ = PlayGamesCatalogue::Load(cataloguePath_);
  return *catalogue_;
}

// Reads the file only when the store path differs from the one last read. A change of data folder
// therefore drops everything in memory and loads the other folder's records, while edits made to
// the same file during a run go unnoticed.
void LocalPlayGames::Sync() {
  const std::string path = StorePath();
  if (path == loadedFrom_) return;
  // Noted before reading, so a failed load is not tried and logged again on each call.
  loadedFrom_ = path;
  playerId_.clear();
  playerName_.clear();
  achievements_.clear();
  boards_.clear();
  // The sign-in belongs to the former folder's profile, so the player must authenticate again.
  signedIn_ = false;
  unreadable_ = false;
  std::error_code ec;
  // No file yet is a normal first start: the records stay empty and Save may create it. The
  // error_code overload keeps a file system error from throwing.
  if (!std::filesystem::exists(path, ec)) return;
  const auto bytes = nrbf::ReadWholeFile(path, kMaxStoreBytes);
  if (!bytes) {
    // From here Save refuses to write, since it would replace records that were never read.
    unreadable_ = true;
    Log::Error(bytes.error().message + "; the game services' records are not saved this run");
    return;
  }
  std::string error;
  auto root = ParseJson(std::string(bytes->begin(), bytes->end()), path, error);
  if (!root || !root->is_object()) {
    // Set aside rather than overwritten: the player's records may still be read out of it.
    const std::string why = root ? path + ": must hold an object" : error;
    const auto aside = nrbf::SetAside(path);
    if (!aside) {
      // Left in place, and never overwritten while it is there unread.
      unreadable_ = true;
      Log::Error(why + "; " + aside.error().message + ", so the records are not saved this run");
      return;
    }
    Log::Error(why + "; moved to " + aside->string() + ", starting afresh");
    return;
  }
  const nlohmann::json& j = *root;
  // The contains checks come first because operator[] on a const json object requires the key to
  // exist.
  if (j.contains("profile")) {
    const nlohmann::json& p = j["profile"];
    if (p.is_object() && p.contains("id") && p["id"].is_string() && p.contains("name") && p["name"].is_string()) {
      playerId_ = p["id"].get<std::string>();
      playerName_ = p["name"].get<std::string>();
    } else {
      // The id stays empty here, so the next Authenticate creates the default profile.
      Log::Error(path + ": field 'profile' must hold the texts 'id' and 'name'");
    }
  }
  if (j.contains("achievements")) {
    if (!j["achievements"].is_object()) {
      Log::Error(path + ": field 'achievements' must be an object");
    } else {
      for (const auto& [id, a] : j["achievements"].items()) {
        // A missing field passes as 0 or false, but one of the wrong type is refused. The object
        // check must come first, as value() throws on anything else.
        if (!a.is_object() || !a.value("steps", nlohmann::json(0)).is_number_integer() ||
            !a.value("unlocked", nlohmann::json(false)).is_boolean()) {
          Log::Error(path + ": field 'achievements." + id + "' must hold 'steps' (whole number) and 'unlocked'");
          // One bad entry does not stop the others from loading.
          continue;
        }
        achievements_[id] = {a.value("steps", 0), a.value("unlocked", false)};
      }
    }
  }
  if (j.contains("leaderboards")) {
    if (!j["leaderboards"].is_object()) {
      Log::Error(path + ": field 'leaderboards' must be an object");
    } else {
      for (const auto& [id, rows] : j["leaderboards"].items()) {
        if (!rows.is_array()) {
          Log::Error(path + ": field 'leaderboards." + id + "' must be a list");
          continue;
        }
        for (const auto& r : rows) {
          if (!r.is_object() || !r.contains("playerId") || !r["playerId"].is_string() || !r.contains("score") ||
              !r["score"].is_number_integer()) {
            Log::Error(path + ": field 'leaderboards." + id + "' holds a row without 'playerId' and 'score'");
            continue;
          }
          boards_[id].push_back(
              {r["playerId"].get<std::string>(), r.value("playerName", std::string()), r["score"].get<std::int64_t>()});
        }
      }
    }
  }
}

// Writes the whole file anew from memory. Its callers run Sync first, so the records and the path
// belong to the same folder.
void LocalPlayGames::Save() const {
  nlohmann::json j;
  // Left out until a profile exists, because Sync reports a profile without proper texts as an
  // error.
  if (!playerId_.empty()) j["profile"] = {{"id", playerId_}, {"name", playerName_}};
  j["achievements"] = nlohmann::json::object();
  for (const auto& [id, a] : achievements_) j["achievements"][id] = {{"steps", a.steps}, {"unlocked", a.unlocked}};
  j["leaderboards"] = nlohmann::json::object();
  for (const auto& [id, rows] : boards_) {
    nlohmann::json list = nlohmann::json::array();
    for (const Standing& s : rows)
      list.push_back({{"playerId", s.playerId}, {"playerName", s.playerName}, {"score", s.best}});
    j["leaderboards"][id] = std::move(list);
  }
  const std::string path = StorePath();
  if (unreadable_) {
    Log::Error(path + ": could not be read, so the game services' records are not written over it");
    return;
  }
  const std::string text = j.dump(1) + "\n";
  const auto status = nrbf::ReplaceFileAtomically(
      path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  // A failed write is only logged. The change stays in memory and goes out with the next
  // successful Save.
  if (!status) Log::Error(path + ": the game services' records could not be saved: " + status.error().message);
}

// When it returns true it has already answered the callback with false, so the caller must return
// without calling it again.
bool LocalPlayGames::Refused(const char* what, const std::string& id, const Done& done) const {
  if (signedIn_) return false;
  Log::Warning(std::string("PlayGames: ") + what + " " + Quoted(id) + " refused: not signed in");
  Answer(done, false);
  return true;
}

void LocalPlayGames::Activate() {
  Log::Info("PlayGames: activate with the default configuration");
  catalogue();
}

void LocalPlayGames::Authenticate(Done done) {
  // Must come before signedIn_ is set: a load triggered by a new path would clear it again.
  Sync();
  // The default profile is made only when the file gave none; otherwise the stored id and name are
  // used.
  if (playerId_.empty()) {
    playerId_ = kPlayerId;
    playerName_ = kPlayerName;
    Save();
  }
  signedIn_ = true;
  Log::Info("PlayGames: signed in as " + playerName_ + " (local profile " + playerId_ + ")");
  Answer(done, true);
}

void LocalPlayGames::ReportProgress(const std::string& achievementId, double percent, Done done) {
  Sync();
  Log::Info("PlayGames: report progress " + std::to_string(percent) + " for achievement " + Quoted(achievementId));
  if (Refused("progress of", achievementId, done)) return;
  const PlayGamesCatalogue::Entry* entry = catalogue().FindAchievement(achievementId);
  if (!entry) {
    Log::Error("PlayGames: no achievement " + Quoted(achievementId) + " in " + cataloguePath_);
    Answer(done, false);
    return;
  }
  // The first report creates the entry, starting from no steps and locked.
  AchievementState& state = achievements_[achievementId];
  if (entry->steps > 0) {
    const double share = std::clamp(percent, 0.0, 100.0) / 100.0;
    // Percent becomes whole steps, rounded to the nearest: 50% of 25 steps is 12.5 and counts as
    // 13. The maximum keeps a later, lower report from taking steps away.
    state.steps = std::max(state.steps, static_cast<int>(std::lround(share * entry->steps)));
    state.unlocked = state.unlocked || state.steps >= entry->steps;
  } else if (percent >= 100.0) {
    state.unlocked = true;
  }
  Save();
  if (state.unlocked) Log::Info("PlayGames: achievement " + Quoted(entry->name) + " unlocked");
  Answer(done, true);
}

void LocalPlayGames::IncrementAchievement(const std::string& achievementId, int steps, Done done) {
  Sync();
  Log::Info("PlayGames: increment achievement " + Quoted(achievementId) + " by " + std::to_string(steps));
  if (Refused("increment of", achievementId, done)) return;
  const PlayGamesCatalogue::Entry* entry = catalogue().FindAchievement(achievementId);
  // Unlike ReportProgress, this accepts only achievements counted in steps, and only positive
  // amounts, so progress cannot be lowered.
  if (!entry || entry->steps <= 0 || steps <= 0) {
    Log::Error("PlayGames: achievement " + Quoted(achievementId) +
               (entry ? (entry->steps <= 0 ? " is not incremental" : " takes only a positive number of steps")
                      : " is not in " + cataloguePath_));
    Answer(done, false);
    return;
  }
  AchievementState& state = achievements_[achievementId];
  // Capped at the goal: 8 steps plus 5 on a goal of 10 gives 10 and unlocks it.
  state.steps = std::min(entry->steps, state.steps + steps);
  state.unlocked = state.unlocked || state.steps >= entry->steps;
  Save();
  if (state.unlocked) Log::Info("PlayGames: achievement " + Quoted(entry->name) + " unlocked");
  Answer(done, true);
}

void LocalPlayGames::ReportScore(std::int64_t score, const std::string& leaderboardId, Done done) {
  Sync();
  Log::Info("PlayGames: report score " + std::to_string(score) + " to leaderboard " + Quoted(leaderboardId));
  if (Refused("score for", leaderboardId, done)) return;
  if (!catalogue().FindLeaderboard(leaderboardId)) {
    Log::Error("PlayGames: no leaderboard " + Quoted(leaderboardId) + " in " + cataloguePath_);
    Answer(done, false);
    return;
  }
  std::vector<Standing>& rows = boards_[leaderboardId];
  // A board has at most one row added per player id here; the file may also hold rows of other
  // players.
  auto mine = std::find_if(rows.begin(), rows.end(), [&](const Standing& s) { return s.playerId == playerId_; });
  if (mine == rows.end()) {
    rows.push_back({playerId_, playerName_, score});
  } else {
    // Only the best score is kept: after 120, a report of 90 leaves 120. The name is refreshed
    // either way.
    mine->best = std::max(mine->best, score);
    mine->playerName = playerName_;
  }
  Save();
  Answer(done, true);
}

std::vector<LeaderboardScore> LocalPlayGames::Scores(const std::string& leaderboardId) {
  Sync();
  const auto board = boards_.find(leaderboardId);
  if (board == boards_.end()) return {};
  // Sorting works on a copy, so the stored order stays as it is. The sort is stable, so equal
  // scores keep that order.
  std::vector<Standing> rows = board->second;
  std::stable_sort(rows.begin(), rows.end(), [](const Standing& a, const Standing& b) { return a.best > b.best; });
  std::vector<LeaderboardScore> scores;
  for (const Standing& s : rows) {
    // The rank is taken from the list's size before the row is added. Ties get ranks of their own:
    // 300, 200, 200 become 1, 2, 3.
    scores.push_back({s.playerId, s.playerName, s.best, static_cast<int>(scores.size()) + 1, std::to_string(s.best)});
  }
  return scores;
}

// The collection and time span are ignored. The callback gets a page even when the request is
// refused, so callers have to look at its valid flag.
void LocalPlayGames::LoadScores(const std::string& leaderboardId, LeaderboardStart start, int rowCount,
                                LeaderboardCollection, LeaderboardTimeSpan,
                                std::function<void(const LeaderboardPage&)> done) {
  Sync();
  Log::Info("PlayGames: load " + std::to_string(rowCount) + " scores of leaderboard " + Quoted(leaderboardId) +
            (start == LeaderboardStart::PlayerCentered ? " around the player" : " from the top"));
  LeaderboardPage page;
  page.leaderboardId = leaderboardId;
  page.valid = signedIn_ && catalogue().FindLeaderboard(leaderboardId) != nullptr;
  if (!page.valid) {
    Log::Warning("PlayGames: scores of " + Quoted(leaderboardId) +
                 (signedIn_ ? " cannot be loaded: no such leaderboard" : " refused: not signed in"));
  } else {
    const std::vector<LeaderboardScore> all = Scores(leaderboardId);
    const int rows = std::clamp(rowCount, 1, kMaxRows);
    int first = 0;
    for (const LeaderboardScore& s : all) {
      if (s.playerId != playerId_) continue;
      // Filled in whenever the player has a score, even if that row falls outside the requested
      // page.
      page.playerScore = s;
      // Puts the player near the middle: at rank 8 with 5 rows, the page starts at index 8 - 1 - 2
      // = 5.
      if (start == LeaderboardStart::PlayerCentered) first = std::max(0, s.rank - 1 - rows / 2);
    }
    const int size = static_cast<int>(all.size());
    // Moves the start back so the page is full near the end of the board. With 9 scores, that
    // start of 5 becomes 4, giving ranks 5 to 9. With fewer scores than rows the difference is
    // negative and the start is 0.
    first = std::max(0, std::min(first, size - rows));
    for (int i = first; i < std::min(size, first + rows); ++i) page.scores.push_back(all[static_cast<std::size_t>(i)]);
  }
  if (done) done(page);
}

void LocalPlayGames::ShowAchievementsUI() { Log::Info("PlayGames: show the achievements screen (no window)"); }

void LocalPlayGames::ShowLeaderboardUI() { Log::Info("PlayGames: show the leaderboard screen (no window)"); }

LocalPlayGames::AchievementState LocalPlayGames::Achievement(const std::string& achievementId) {
  Sync();
  // Looked up with find, so asking about an achievement does not create a record that Save would
  // then write.
  const auto it = achievements_.find(achievementId);
  return it == achievements_.end() ? AchievementState{} : it->second;
}

}  // namespace engine
