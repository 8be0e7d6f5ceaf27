#pragma once

#include "atlas.hpp"

namespace sg {

Atlas drawGuy();
Atlas drawFx();
Atlas drawTiles();
Atlas drawProps();
Atlas drawBackgrounds();
Atlas drawEnemies();
Atlas drawBosses();
Atlas drawRagdoll();
Atlas drawSpecial();
Atlas drawUi();
Atlas drawCave();
Atlas drawBase();
Atlas drawBaseProps();
Atlas drawCastle();
Atlas drawCastleProps();

}  // namespace sg
