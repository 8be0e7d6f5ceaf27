/*
 * Passes each request straight to the PlayGames service, whose answers come back through
 * callbacks. Only sign-in and the leaderboard extract use their answer, and both keep it in static
 * members shared by the whole program.
 */
#include "services/PlayServicesController.h"

#include "engine/core/Log.h"
#include "engine/core/Methods.h"
#include "engine/platform/PlayGames.h"
#include "game/ServiceAccess.h"

using engine::PlayGames;

RIFFRUN_REGISTER_COMPONENT(PlayServicesController);
RIFFRUN_METHOD(PlayServicesController, SignIn);
RIFFRUN_METHOD(PlayServicesController, ShowAchievementsUI);
RIFFRUN_METHOD(PlayServicesController, ShowLeaderBoardUI);

bool PlayServicesController::loginSuccess = false;
std::vector<UserPlayServicesRecord> PlayServicesController::top10PlayServices;

PlayServicesController* PlayServicesController::instance() {
  return service::Registered<PlayServicesController>("Game/PlayServicesController");
}

void PlayServicesController::OnCreate() {
  PlayGames::Get().Activate();
  SignIn();
}

void PlayServicesController::SignIn() {
  // Captures nothing and writes a static, so the answer does not depend on this component still
  // existing.
  PlayGames::Get().Authenticate([](bool success) { loginSuccess = success; });
}

void PlayServicesController::UnlockAchievement(const std::string& achievementId) {
  // Progress is a percentage, so 100 unlocks the achievement outright; the empty callback drops
  // the result.
  PlayGames::Get().ReportProgress(achievementId, 100.0, {});
}

void PlayServicesController::IncrementAchievement(const std::string& achievementId, int stepsToIncrement) {
  PlayGames::Get().IncrementAchievement(achievementId, stepsToIncrement, {});
}

void PlayServicesController::AddScoreToLeaderboard(const std::string& leaderboardId, std::int64_t score) {
  PlayGames::Get().ReportScore(score, leaderboardId, {});
}

// Reads from the leaderboard and reports nothing to it: `score` is the number of rows wanted.
void PlayServicesController::AddLeaderBoardScore(const std::string& id, int score) {
  PlayGames::Get().LoadScores(
      id, engine::LeaderboardStart::PlayerCentered, score, engine::LeaderboardCollection::Public,
      engine::LeaderboardTimeSpan::AllTime, [](const engine::LeaderboardPage& page) {
        // Checked when the answer arrives, not when it is asked for; while signed out the earlier
        // rows are kept.
        if (!loginSuccess) return;
        top10PlayServices.clear();
        for (const engine::LeaderboardScore& s : page.scores) {
          // The first member is the leaderboard's identifier, the same in each row of a page, and
          // the player's is the third.
          top10PlayServices.push_back({page.leaderboardId, std::to_string(s.value), s.playerId, s.formattedValue});
        }
      });
}

void PlayServicesController::ShowAchievementsUI() { PlayGames::Get().ShowAchievementsUI(); }

void PlayServicesController::ShowLeaderBoardUI() { PlayGames::Get().ShowLeaderboardUI(); }
