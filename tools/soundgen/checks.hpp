// Objective checks, since nobody listens to a build: levels, seams and tuning.
#pragma once

#include <string>

#include "clip.hpp"

namespace sg {

// One report line for the clip; `ok` is cleared when it is clipped, silent, off-centre
// or, for a loop, jumps at the seam.
std::string checkClip(const Clip& clip, bool& ok);
// Plucks single strings and checks that their strongest partial is the fundamental.
std::string checkTuning(bool& ok);

}  // namespace sg
