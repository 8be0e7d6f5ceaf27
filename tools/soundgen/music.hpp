// The guitar loops and music tracks.
#pragma once

#include <vector>

#include "clip.hpp"

namespace sg {

std::vector<Clip> guitarLoops();
std::vector<Clip> musicTracks();

}  // namespace sg
