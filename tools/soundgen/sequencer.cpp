/*
 * Turns short text patterns into timed hits and mixes them into a loop buffer. grid() rewrites its
 * characters as tokens for steps(), which walks a beat counter along the pattern and hands note
 * tokens to parseHit(). Song converts beats to sample positions, and play() mixes the voiced hits
 * into a part.
 */
#include "sequencer.hpp"

#include <cmath>
#include <sstream>

namespace sg {

namespace {

Hit parseHit(std::string token, double beat, double beats) {
  Hit hit{beat, beats, {}, 0.8};
  if (token.back() == '!') {
    hit.velocity = 1.0;
    token.pop_back();
  } else if (token.back() == '?') {
    hit.velocity = 0.45;
    token.pop_back();
  }
  if (token == "x") {
    return hit;
  }
  std::stringstream chord(token);
  std::string name;
  while (std::getline(chord, name, '+')) {
    hit.notes.push_back(noteMidi(name));
  }
  return hit;
}

}  // namespace

std::vector<Hit> steps(std::string_view pattern, double stepBeats, double startBeat) {
  std::vector<Hit> hits;
  std::stringstream in{std::string(pattern)};
  std::string token;
  double beat = startBeat;
  bool holding = false;
  while (in >> token) {
    if (token == "|") {
      continue;
    }
    if (token == "-") {
      // holding is true only after a push, so hits.back() exists here. A dash after a rest or at
      // the start just passes one step.
      if (holding) {
        hits.back().beats += stepBeats;
      }
    } else if (token == ".") {
      holding = false;
    } else {
      hits.push_back(parseHit(token, beat, stepBeats));
      holding = true;
    }
    beat += stepBeats;
  }
  return hits;
}

std::string repeat(std::string_view pattern, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) {
    out += pattern;
    out += ' ';
  }
  return out;
}

std::vector<Hit> grid(std::string_view pattern, double stepBeats, double startBeat) {
  std::string tokens;
  for (char c : pattern) {
    // "x.X" becomes "x . x! ". Other characters add no token, so they take no time.
    tokens += c == 'x' ? "x " : c == 'X' ? "x! " : c == 'o' ? "x? " : c == '.' ? ". " : "";
  }
  return steps(tokens, stepBeats, startBeat);
}

std::vector<Hit> transpose(std::vector<Hit> hits, int semitones) {
  for (Hit& hit : hits) {
    for (int& note : hit.notes) {
      note += semitones;
    }
  }
  return hits;
}

Song::Song(double bpm, int bars) : bpm_(bpm), length_(samples(bars * 4 * 60.0 / bpm)) {}

std::size_t Song::at(double beat) const { return samples(beat * beatSeconds()); }

void Song::play(Buffer& part, const std::vector<Hit>& hits, const Voice& voice, double gain) const {
  for (const Hit& hit : hits) {
    // The modulo brings late hits round: in an 8-beat part, beat 9 starts at beat 1. The part must
    // not be empty.
    mixWrapped(part, voice(hit, hit.beats * beatSeconds()), at(hit.beat) % part.size(), gain);
  }
}

}  // namespace sg
