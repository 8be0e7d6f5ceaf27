// Every sound effect of the game.
#pragma once

#include <vector>

#include "clip.hpp"

namespace sg {

std::vector<Clip> effects();

}  // namespace sg
