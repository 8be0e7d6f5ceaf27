/*
 * Turns the zone's chosen achievement into its service identifier by using the enum value as an
 * index, then passes it on together with a fixed score.
 */
#include "services/AchievementUnlocker.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "services/GPGSIds.h"
#include "services/PlayServicesController.h"

RIFFRUN_REGISTER_COMPONENT(AchievementUnlocker);

void AchievementUnlocker::OnCreate() {
  // The order must follow the values of AchievementId, or a zone would unlock another achievement.
  achievements = {GPGSIds::achievement_el_gigante(), GPGSIds::achievement_tarvelins_al_ataque(),
                  GPGSIds::achievement_manitas_de_fuego(), GPGSIds::achievement_increible_habilidad()};
}

void AchievementUnlocker::OnGuyEnter(engine::Entity&) {
  // A negative value becomes a huge one when cast, so the single bound below catches both ends.
  const auto index = static_cast<std::size_t>(unlockAchievement);
  if (index >= achievements.size()) {
    engine::Log::Error(entity().Path() + ": AchievementUnlocker field 'unlockAchievement' names no achievement");
    return;
  }
  PlayServicesController* services = PlayServicesController::instance();
  services->UnlockAchievement(achievements[index]);
  services->AddScoreToLeaderboard(GPGSIds::leaderboard_tarvelins(), kScore);
}

void AchievementUnlocker::Fields(engine::FieldVisitor& v) {
  v("achievements", achievements);
  v("unlockAchievement", unlockAchievement);
}
