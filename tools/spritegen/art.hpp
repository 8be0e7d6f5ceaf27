#pragma once

#include <filesystem>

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
// The application icon, `size` pixels square (a multiple of 64), as a PNG.
void writeIcon(const std::filesystem::path& file, int size);
Atlas drawBase();
Atlas drawBaseProps();
Atlas drawCastle();
Atlas drawCastleProps();

}  // namespace sg
