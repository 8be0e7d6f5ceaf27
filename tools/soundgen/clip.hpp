// A finished sound and how it is stored.
#pragma once

#include <string>
#include <vector>

#include "dsp.hpp"

namespace sg {

enum class Format { Wav, Ogg };

struct Clip {
  std::string name;
  Format format;
  bool loop;
  std::vector<Buffer> channels;

  double length() const { return seconds(channels.front().size()); }
};

Clip effect(std::string name, Buffer mono, double peakDb, bool loop = false);
Clip music(std::string name, Stereo mix, double rmsDb, bool loop = true);

// Writes NAME.wav (16-bit PCM) or NAME.ogg (Vorbis) into `dir`.
void writeClip(const Clip& clip, const std::string& dir);

}  // namespace sg
