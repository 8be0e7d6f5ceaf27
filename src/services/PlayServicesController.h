#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "services/UserPlayServicesRecord.h"

/// The game's link to the game services: signs the player in, unlocks and increments
/// achievements, reports to the leaderboard and opens the services' own screens. None of the
/// calls waits for an answer or is held back while signed out: the service decides.
class PlayServicesController : public engine::Component {
  RIFFRUN_COMPONENT(PlayServicesController)
 public:
  /// The answer of the last sign-in.
  static bool loginSuccess;
  /// The rows of the last leaderboard extract asked for with AddLeaderBoardScore.
  static std::vector<UserPlayServicesRecord> top10PlayServices;

  /// Found in the loaded scenes or made from "Game/PlayServicesController"; persistent.
  static PlayServicesController* instance();

  void SignIn();
  void UnlockAchievement(const std::string& achievementId);
  void IncrementAchievement(const std::string& achievementId, int stepsToIncrement);
  void AddScoreToLeaderboard(const std::string& leaderboardId, std::int64_t score);
  /// Asks for `score` rows of leaderboard `id` around the player.
  void AddLeaderBoardScore(const std::string& id, int score);
  void ShowAchievementsUI();
  void ShowLeaderBoardUI();

  /// Activates the services with their default configuration, then signs in.
  void OnCreate() override;
};
