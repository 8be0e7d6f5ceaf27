#include "music.hpp"
namespace sg {
std::vector<Clip> guitarLoops() { return {}; }
std::vector<Clip> musicTracks() { return {}; }
}
