// A tiny step sequencer that writes notes into loops of an exact number of bars.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dsp.hpp"

namespace sg {

struct Hit {
  double beat = 0.0;   // start
  double beats = 0.0;  // held length
  std::vector<int> notes;
  double velocity = 0.8;
};

// One whitespace-separated token per step: "." rest, "-" holds the previous hit one more
// step, "|" is a bar line for the reader. A note is a name ("E2", "F#3"), several joined by
// "+" for a chord ("E2+B2+E3"), or "x" for an unpitched hit. A trailing "!" accents it, "?"
// makes it a ghost note.
std::vector<Hit> steps(std::string_view pattern, double stepBeats, double startBeat = 0.0);
std::string repeat(std::string_view pattern, int times);
// Compact drum grid, one character per step: 'x' hit, 'X' accent, 'o' ghost, '.' rest,
// anything else is a bar line for the reader. Returns the same as steps().
std::vector<Hit> grid(std::string_view pattern, double stepBeats, double startBeat = 0.0);
// Shifts every note of a pattern by `semitones`.
std::vector<Hit> transpose(std::vector<Hit> hits, int semitones);

using Voice = std::function<Buffer(const Hit& hit, double length)>;

class Song {
 public:
  Song(double bpm, int bars);  // bars of 4/4
  std::size_t length() const { return length_; }
  double beatSeconds() const { return 60.0 / bpm_; }
  std::size_t at(double beat) const;
  // A silent mono part as long as the loop.
  Buffer part() const { return Buffer(length_, 0.0f); }
  // Renders each hit with `voice` into `part`; tails past its end wrap to the start.
  void play(Buffer& part, const std::vector<Hit>& hits, const Voice& voice, double gain = 1.0) const;

 private:
  double bpm_;
  std::size_t length_;
};

}  // namespace sg
