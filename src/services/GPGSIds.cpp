/*
 * Gives the service identifiers by looking their constant names up in a JSON catalogue, loaded on
 * the first request and then kept in memory.
 */
#include "services/GPGSIds.h"

#include <map>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/platform/PlayGames.h"

namespace {
/// The identifier listed under `constant`, read once per assets folder; empty (logged once) when
/// the file does not list it.
const std::string& Lookup(const char* constant) {
  // Lives until the program ends and is never erased from, so the references handed out stay
  // valid; a std::map does not move its entries when others are added.
  static std::map<std::string, std::map<std::string, std::string>> byFolder;
  auto& ids = byFolder[engine::Assets::Root()];
  if (ids.empty()) {
    const engine::PlayGamesCatalogue catalogue = engine::PlayGamesCatalogue::Load(GPGSIds::kFile);
    for (const auto* list : {&catalogue.leaderboards, &catalogue.achievements}) {
      for (const auto& entry : *list) ids[entry.constant] = entry.id;
    }
  }
  // A missing constant is stored as an empty entry here, so the next request finds it and does not
  // log again.
  const auto [it, added] = ids.try_emplace(constant);
  if (added)
    engine::Log::Error(engine::Assets::Path(GPGSIds::kFile) + ": no entry with 'constant' \"" + constant + "\"");
  return it->second;
}
}  // namespace

const std::string& GPGSIds::leaderboard_tarvelins() { return Lookup("leaderboard_tarvelins"); }
const std::string& GPGSIds::achievement_el_gigante() { return Lookup("achievement_el_gigante"); }
const std::string& GPGSIds::achievement_tarvelins_al_ataque() { return Lookup("achievement_tarvelins_al_ataque"); }
const std::string& GPGSIds::achievement_manitas_de_fuego() { return Lookup("achievement_manitas_de_fuego"); }
const std::string& GPGSIds::achievement_increible_habilidad() { return Lookup("achievement_increible_habilidad"); }
