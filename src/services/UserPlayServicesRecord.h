#pragma once
#include <string>

/// One row of a leaderboard extract.
struct UserPlayServicesRecord {
  std::string id;
  std::string playerScore;
  std::string userId;
  std::string formattedValue;
};
