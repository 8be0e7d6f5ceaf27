// Instrument voices (each returns one dry note) and the guitar body and amp they share.
#pragma once

#include <vector>

#include "dsp.hpp"

namespace sg {

// ---- guitar ----------------------------------------------------------------
// Raw string with a little pick noise; run guitarBody (and guitarAmp) over the sum.
Buffer guitarNote(const Curve& hz, double length, double velocity, const PluckParams& params, Rng& rng);
// Strings struck one after another, low to high for a downstroke.
Buffer strum(const std::vector<int>& notes, double length, double velocity, bool down, double spread,
             const PluckParams& params, Rng& rng);
// Resonances of a wooden body.
void guitarBody(Buffer& buf, bool loop);
// Pre-emphasis, overdrive and a speaker cabinet.
void guitarAmp(Buffer& buf, double drive, bool loop);

PluckParams ringing();     // open, singing notes
PluckParams palmMuted();   // short chugs

// ---- additive (organ, bells, metal) -----------------------------------------
struct Partial {
  double ratio;   // to the fundamental
  double amp;
  double tau;     // exponential decay time; <= 0 means steady
};
Buffer partials(const std::vector<Partial>& set, double hz, double length, double vibratoCents = 0.0);
Buffer organ(double hz, double length, bool pipe);
Buffer bell(double hz, double length, double velocity);

// ---- subtractive synth --------------------------------------------------------
struct Synth {
  Wave wave = Wave::Saw;
  int voices = 1;
  double detuneCents = 0.0;
  double attack = 0.005, decayTau = 0.3, sustain = 0.7, release = 0.08;
  double cutoff = 2000.0, envCutoff = 0.0, filterTau = 0.2, q = 0.8;
  double vibratoCents = 0.0;
};
// `length` is how long the key is held; the release tail follows.
Buffer synthNote(const Synth& synth, double hz, double length, double velocity, Rng& rng);

// ---- drums ---------------------------------------------------------------
// A falling sine: kick drums, toms, thumps and booms all share it.
Buffer thump(double fromHz, double toHz, double sweep, double tau, double length);
Buffer kick(double velocity, Rng& rng);
Buffer snare(double velocity, Rng& rng);
Buffer hat(double velocity, bool open, Rng& rng);
Buffer crash(double velocity, Rng& rng);
Buffer tom(double hz, double velocity, Rng& rng);
Buffer clap(double velocity, Rng& rng);
// Hollow wooden tick (woodblock, clock).
Buffer woodblock(double hz, double velocity, Rng& rng);
// Decaying filtered noise burst; the building block of hits, crackles and snares.
Buffer burst(double length, double tau, Pass pass, double hz, double q, Rng& rng);

}  // namespace sg
