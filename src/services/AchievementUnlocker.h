#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/PlayZone.h"
#include "services/AchievementId.h"

/// A trigger zone in a level: every time the Guy walks into it during play it unlocks its
/// achievement and reports a score of 5 to the leaderboard.
class AchievementUnlocker : public PlayZone {
  RIFFRUN_COMPONENT(AchievementUnlocker)
 public:
  /// The four achievements' identifiers, each at the index of its AchievementId; set at creation.
  std::vector<std::string> achievements;
  AchievementId unlockAchievement = AchievementId::achievement_el_gigante;

  static constexpr std::int64_t kScore = 5;

  void OnCreate() override;
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnGuyEnter(engine::Entity& guy) override;
};
