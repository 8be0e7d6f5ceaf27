#pragma once
#include "engine/core/Reflection.h"

/// The game's achievements; each value is the index of its identifier in
/// AchievementUnlocker::achievements.
enum class AchievementId : int {
  achievement_el_gigante = 0,
  achievement_tarvelins_al_ataque = 1,
  achievement_manitas_de_fuego = 2,
  achievement_increible_habilidad = 3,
};

RIFFRUN_ENUM(AchievementId, {{"achievement_el_gigante", 0},
                             {"achievement_tarvelins_al_ataque", 1},
                             {"achievement_manitas_de_fuego", 2},
                             {"achievement_increible_habilidad", 3}});
