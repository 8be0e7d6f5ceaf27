#pragma once
#include <string>

/// The identifiers the console issued for the game's leaderboard and achievements. They are
/// configuration: "gpgs.json" in the assets folder lists them under these constant names.
class GPGSIds {
 public:
  static const std::string& leaderboard_tarvelins();
  static const std::string& achievement_el_gigante();
  static const std::string& achievement_tarvelins_al_ataque();
  static const std::string& achievement_manitas_de_fuego();
  static const std::string& achievement_increible_habilidad();

  /// The file the constants come from, in the assets folder.
  static constexpr const char* kFile = "gpgs.json";
};
