// Small synthesis toolkit: oscillators, envelopes, noise, filters, a plucked string and effects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

namespace sg {

constexpr int kRate = 44100;
constexpr double kPi = std::numbers::pi;

using Buffer = std::vector<float>;
// A function of time in seconds: frequencies, gains and cutoffs that move.
using Curve = std::function<double(double)>;

std::size_t samples(double length);  // seconds -> sample count at kRate
double seconds(std::size_t count);
double midiHz(double midi);
// "E2", "F#3", "Bb4" -> MIDI number (A4 = 69).
int noteMidi(std::string_view name);
std::string noteName(int midi);  // sharps: 61 -> "C#4"
double dbGain(double db);

// splitmix64: our own generator so every run produces the same bytes.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  double uniform();   // [0, 1)
  double bipolar();   // [-1, 1)
  double range(double lo, double hi);

 private:
  std::uint64_t state_;
};

// ---- curves -------------------------------------------------------------
Curve steady(double value);
// Exponential glide from a to b over `span` seconds, then holds b.
Curve glide(double from, double to, double span);
double decay(double t, double tau);                      // exp(-t / tau)
double attackDecay(double t, double attack, double tau);  // quick linear rise then exponential fall
// Linear attack, hold at 1, linear release ending at `length`.
double gate(double t, double attack, double release, double length);

// ---- oscillators ---------------------------------------------------------
enum class Wave { Sine, Triangle, Saw, Square, Pulse };

// Band-limited (polyBLEP) phase-accumulating oscillator.
class Osc {
 public:
  explicit Osc(Wave wave, double phase = 0.0) : wave_(wave), phase_(phase) {}
  float step(double hz);

 private:
  Wave wave_;
  double phase_;
};

// One oscillator whose pitch follows `hz`.
Buffer tone(double length, Wave wave, const Curve& hz);
Buffer noise(double length, Rng& rng);

// ---- buffer helpers ------------------------------------------------------
void applyGain(Buffer& buf, const Curve& gain);
void scale(Buffer& buf, double gain);
// Adds src into dst starting at `offset` samples, growing dst as needed.
void mixInto(Buffer& dst, const Buffer& src, std::size_t offset = 0, double gain = 1.0);
// Adds src into a loop of fixed length, wrapping anything past the end to the start.
void mixWrapped(Buffer& loop, const Buffer& src, std::size_t offset, double gain = 1.0);
// Short fades so one-shots start and stop without a click.
void fadeEdges(Buffer& buf, double fadeIn, double fadeOut);
float peak(const Buffer& buf);
double rms(const Buffer& buf);

// ---- filters -------------------------------------------------------------
// Topology-preserving state-variable filter; cheap enough to retune every sample.
class Svf {
 public:
  struct Out {
    float low, band, high;
  };
  Svf() = default;
  Svf(double hz, double q) { tune(hz, q); }
  void tune(double hz, double q);
  Out step(float x);
  float low(float x) { return step(x).low; }
  float band(float x) { return step(x).band; }
  float high(float x) { return step(x).high; }
  // Bell-shaped boost or cut around the tuned frequency.
  float bell(float x, double gainDb);

 private:
  double g_ = 0.0, k_ = 1.0, a1_ = 0.0, a2_ = 0.0, a3_ = 0.0;
  double ic1_ = 0.0, ic2_ = 0.0;
};

enum class Pass { Low, Band, High };
// Runs buf through an SVF whose cutoff follows `hz`.
void filter(Buffer& buf, Pass pass, const Curve& hz, double q = 0.707);

class DcBlocker {
 public:
  float step(float x);

 private:
  double x1_ = 0.0, y1_ = 0.0;
};

// Asymmetric soft clipping, like a driven tube stage.
float overdrive(float x, double drive);

// ---- plucked string ------------------------------------------------------
struct PluckParams {
  double sustain = 3.0;       // seconds for the fundamental to fall 60 dB
  double brightness = 0.6;    // 0 dull .. 1 bright (pick hardness and string damping)
  double pickPosition = 0.18; // fraction of the string length from the bridge
};

// Karplus-Strong string with fractional (Lagrange) delay, so `hz` may bend while it rings.
Buffer pluck(const Curve& hz, double length, const PluckParams& params, Rng& rng);

// ---- effects that run over whole buffers ----------------------------------
// Runs a stateful per-sample process; for loops it first runs one silent lap so the
// filter state at the start equals the state at the end and the seam stays continuous.
template <typename Step>
void process(Buffer& buf, bool loop, Step&& stepFn) {
  if (loop) {
    for (float x : buf) {
      stepFn(x);
    }
  }
  for (float& x : buf) {
    x = stepFn(x);
  }
}

struct Stereo {
  Buffer left, right;
  explicit Stereo(std::size_t length) : left(length, 0.0f), right(length, 0.0f) {}
  std::size_t size() const { return left.size(); }
  // Equal-power pan: -1 left .. +1 right.
  void add(const Buffer& mono, double gain, double pan);
};

// Small Schroeder/Freeverb-style room.
class Reverb {
 public:
  Reverb(double room, double damping);
  void step(float inL, float inR, float& outL, float& outR);

 private:
  struct Comb {
    Buffer line;
    std::size_t pos = 0;
    double store = 0.0;
  };
  struct Allpass {
    Buffer line;
    std::size_t pos = 0;
  };
  static float comb(Comb& c, float x, double feedback, double damping);
  static float allpass(Allpass& a, float x);
  std::vector<Comb> combsL_, combsR_;
  std::vector<Allpass> allL_, allR_;
  double feedback_, damping_;
};

// Feeds `send` through a reverb and adds the result to `mix`; loops fold the tail around.
void addReverb(Stereo& mix, const Stereo& send, double room, double damping, bool loop);
// Mono feedback echo.
void echo(Buffer& buf, double delay, double feedback, double wet, bool loop);

}  // namespace sg
