#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// One row of a leaderboard.
struct LeaderboardScore {
  std::string playerId;
  std::string playerName;
  std::int64_t value = 0;
  /// 1 for the best score.
  int rank = 0;
  std::string formattedValue;
};

/// The answer to PlayGames::LoadScores.
struct LeaderboardPage {
  bool valid = false;
  std::string leaderboardId;
  std::vector<LeaderboardScore> scores;
  /// The signed-in player's own row, when the board holds one.
  std::optional<LeaderboardScore> playerScore;
};

enum class LeaderboardStart { TopScores, PlayerCentered };
enum class LeaderboardCollection { Public, Social };
enum class LeaderboardTimeSpan { Daily, Weekly, AllTime };

/// The game services' sign-in, achievements and leaderboards. Desktop builds use a stand-in that
/// keeps everything for a local profile in the data folder and draws its screens in the game; a
/// phone build plugs in the real client behind the same calls. Answers come back through the
/// callbacks, on the game thread.
class PlayGames {
 public:
  using Done = std::function<void(bool success)>;

  virtual ~PlayGames() = default;
  /// Initialises the client with its default configuration and makes it the game's social
  /// platform.
  virtual void Activate() = 0;
  virtual void Authenticate(Done done) = 0;
  virtual bool authenticated() const = 0;
  /// 100 percent unlocks an achievement; an incremental one gets that share of its steps.
  virtual void ReportProgress(const std::string& achievementId, double percent, Done done) = 0;
  virtual void IncrementAchievement(const std::string& achievementId, int steps, Done done) = 0;
  virtual void ReportScore(std::int64_t score, const std::string& leaderboardId, Done done) = 0;
  virtual void LoadScores(const std::string& leaderboardId, LeaderboardStart start, int rowCount,
                          LeaderboardCollection collection, LeaderboardTimeSpan timeSpan,
                          std::function<void(const LeaderboardPage&)> done) = 0;
  virtual void ShowAchievementsUI() = 0;
  /// Every leaderboard of the game.
  virtual void ShowLeaderboardUI() = 0;

  /// The service in use; a file-backed local profile without screens until one is set.
  static PlayGames& Get();
  static void Set(std::shared_ptr<PlayGames> playGames);
};

/// What the game's console lists: its leaderboards and achievements, each under the constant
/// name the code uses and the identifier the console issued. Read from a JSON file in the assets
/// folder:
///   {"leaderboards": [{"constant": "...", "id": "...", "name": "..."}],
///    "achievements": [{"constant": "...", "id": "...", "name": "...", "description": "...",
///                      "steps": 0}]}
/// ("steps" above 0 makes an achievement incremental).
struct PlayGamesCatalogue {
  struct Entry {
    std::string constant;
    std::string id;
    std::string name;
    std::string description;
    int steps = 0;
  };
  std::vector<Entry> leaderboards;
  std::vector<Entry> achievements;

  /// Reads `relativePath` from the assets folder; every broken entry is logged by file and field
  /// and left out, a missing or unreadable file gives an empty catalogue.
  static PlayGamesCatalogue Load(const std::string& relativePath);
  const Entry* FindAchievement(const std::string& id) const;
  const Entry* FindLeaderboard(const std::string& id) const;
  /// The identifier listed under `constant`, or empty.
  std::string IdOf(const std::string& constant) const;
};

}  // namespace engine
