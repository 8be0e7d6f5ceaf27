#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/PlayGames.h"

namespace engine {

/// The game services for a local profile: signing in always succeeds, and the achievements and
/// the leaderboards are kept in "playgames.json" in the data folder, best score per player.
/// Every call is logged. It has no screens: showing one only logs (DesktopPlayGames draws them).
class LocalPlayGames : public PlayGames {
 public:
  static constexpr const char* kStoreFile = "playgames.json";
  /// A store beyond this is not the game's: refused unread.
  static constexpr std::size_t kMaxStoreBytes = 16 << 20;
  /// A page holds 1 to this many rows, as the real service allows.
  static constexpr int kMaxRows = 25;

  /// `cataloguePath`: the console's listing in the assets folder.
  explicit LocalPlayGames(std::string cataloguePath = "gpgs.json");
  /// With the listing given rather than read.
  explicit LocalPlayGames(PlayGamesCatalogue catalogue);

  void Activate() override;
  void Authenticate(Done done) override;
  bool authenticated() const override { return signedIn_; }
  void ReportProgress(const std::string& achievementId, double percent, Done done) override;
  void IncrementAchievement(const std::string& achievementId, int steps, Done done) override;
  void ReportScore(std::int64_t score, const std::string& leaderboardId, Done done) override;
  void LoadScores(const std::string& leaderboardId, LeaderboardStart start, int rowCount,
                  LeaderboardCollection collection, LeaderboardTimeSpan timeSpan,
                  std::function<void(const LeaderboardPage&)> done) override;
  void ShowAchievementsUI() override;
  void ShowLeaderboardUI() override;

  struct AchievementState {
    int steps = 0;
    bool unlocked = false;
  };
  const PlayGamesCatalogue& catalogue();
  /// What the profile holds of an achievement (nothing yet: locked, no steps).
  AchievementState Achievement(const std::string& achievementId);
  /// A leaderboard's rows, best first, ranked from 1.
  std::vector<LeaderboardScore> Scores(const std::string& leaderboardId);
  /// The store file in the current data folder.
  static std::string StorePath();

 private:
  struct Standing {
    std::string playerId;
    std::string playerName;
    std::int64_t best = 0;
  };
  /// Reads the store when the data folder changed since the last read.
  void Sync();
  void Save() const;
  /// The store exists but could not be read or set aside: writing would drop what it holds.
  bool unreadable_ = false;
  bool Refused(const char* what, const std::string& id, const Done& done) const;

  std::string cataloguePath_;
  std::optional<PlayGamesCatalogue> catalogue_;
  std::string loadedFrom_;
  std::string playerId_;
  std::string playerName_;
  std::map<std::string, AchievementState> achievements_;
  std::map<std::string, std::vector<Standing>> boards_;
  bool signedIn_ = false;
};

}  // namespace engine
