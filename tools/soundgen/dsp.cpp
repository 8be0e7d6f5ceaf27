/*
 * Provides the sample-level building blocks: pitch and envelope curves, oscillators, noise,
 * filters, a plucked string, panning, reverb and echo. Curves are functions of time in seconds,
 * which the generators and filters evaluate sample by sample. Oscillators, filters and delay lines
 * carry state from one sample to the next, so samples must be fed in order and each independent
 * signal needs its own object. Randomness comes from a generator the caller passes in, so changing
 * the order of draws changes the sound.
 */
#include "dsp.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

namespace sg {

std::size_t samples(double length) {
  return static_cast<std::size_t>(std::lround(std::max(0.0, length) * kRate));
}

double seconds(std::size_t count) { return static_cast<double>(count) / kRate; }

// Fractional numbers are fine for detuning; 69 gives 440 Hz and 40 gives about 82.41 Hz.
double midiHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

int noteMidi(std::string_view name) {
  static constexpr std::array<int, 7> kSemitone{9, 11, 0, 2, 4, 5, 7};  // A..G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') {
    throw std::invalid_argument("bad note name: " + std::string(name));
  }
  // "Bb3" starts at 11, drops to 10 and ends as 12 * 4 + 10 = 58. "Cb4" goes to -1 and correctly
  // lands on 59, the B below.
  int semitone = kSemitone[static_cast<std::size_t>(name[0] - 'A')];
  std::size_t pos = 1;
  if (name[pos] == '#') {
    ++semitone;
    ++pos;
  } else if (name[pos] == 'b') {
    --semitone;
    ++pos;
  }
  // stoi throws when no digits follow, as in "A#".
  const int octave = std::stoi(std::string(name.substr(pos)));
  return 12 * (octave + 1) + semitone;
}

std::string noteName(int midi) {
  static constexpr std::array<const char*, 12> kNames{"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  // Needs a number of 0 or more. Names use sharps only, so 58 comes back as "A#3" even if it was
  // parsed from "Bb3".
  return kNames[static_cast<std::size_t>(midi % 12)] + std::to_string(midi / 12 - 1);
}

double dbGain(double db) { return std::pow(10.0, db / 20.0); }

std::uint64_t Rng::next() {
  // The state advances by a fixed odd step and the lines below only scramble a copy, so equal
  // seeds give equal sequences.
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The top 53 bits fill a double's precision exactly, giving values from 0 up to but not including
// 1.
double Rng::uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
double Rng::bipolar() { return 2.0 * uniform() - 1.0; }
double Rng::range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

Curve steady(double value) {
  return [value](double) { return value; };
}

Curve glide(double from, double to, double span) {
  return [=](double t) {
    const double u = std::clamp(t / span, 0.0, 1.0);
    // Moves by equal ratios, as pitch is heard: halfway from 100 to 400 is 200. Both ends must be
    // non-zero and share a sign.
    return from * std::pow(to / from, u);
  };
}

double decay(double t, double tau) { return std::exp(-t / tau); }

double attackDecay(double t, double attack, double tau) {
  // A zero attack goes straight to the decay, so it never divides by zero.
  return t < attack ? t / attack : std::exp(-(t - attack) / tau);
}

double gate(double t, double attack, double release, double length) {
  if (t < 0.0 || t > length) {
    return 0.0;
  }
  // The lowest ramp wins, so a note shorter than attack plus release never reaches 1. With all
  // three at 0.1 s it tops out at 0.5.
  return std::min({1.0, t / attack, (length - t) / release});
}

namespace {

// polyBLEP residual that rounds off a unit step at phase 0.
double blep(double t, double dt) {
  // Just after the step the residual climbs from -1 to 0, and just before it from 0 to 1. Added to
  // a jump from -1 to 1, both sides meet at 0.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

double pulseWave(double phase, double dt, double width) {
  double v = phase < width ? 1.0 : -1.0;
  v += blep(phase, dt);
  // The falling edge sits at width; adding 1 keeps the fmod argument from going negative.
  v -= blep(std::fmod(phase - width + 1.0, 1.0), dt);
  // Removes the offset of an uneven pulse: at width 0.25 the levels become 1.5 and -0.5, which
  // average to zero.
  return v - (2.0 * width - 1.0);
}

}  // namespace

float Osc::step(double hz) {
  const double dt = std::clamp(hz / kRate, 0.0, 0.5);
  double v = 0.0;
  switch (wave_) {
    case Wave::Sine:
      v = std::sin(2.0 * kPi * phase_);
      break;
    case Wave::Triangle:
      v = 1.0 - 4.0 * std::abs(phase_ - 0.5);
      break;
    case Wave::Saw:
      // The saw drops where its phase wraps, so the residual is subtracted here.
      v = 2.0 * phase_ - 1.0 - blep(phase_, dt);
      break;
    case Wave::Square:
      v = pulseWave(phase_, dt, 0.5);
      break;
    case Wave::Pulse:
      v = pulseWave(phase_, dt, 0.25);
      break;
  }
  // Adding up phase, rather than computing it from time, keeps the wave continuous while the pitch
  // changes.
  phase_ += dt;
  phase_ -= std::floor(phase_);
  return static_cast<float>(v);
}

Buffer tone(double length, Wave wave, const Curve& hz) {
  Buffer out(samples(length));
  Osc osc(wave);
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = osc.step(hz(seconds(i)));
  }
  return out;
}

Buffer noise(double length, Rng& rng) {
  Buffer out(samples(length));
  for (float& x : out) {
    x = static_cast<float>(rng.bipolar());
  }
  return out;
}

void applyGain(Buffer& buf, const Curve& gain) {
  for (std::size_t i = 0; i < buf.size(); ++i) {
    buf[i] *= static_cast<float>(gain(seconds(i)));
  }
}

void scale(Buffer& buf, double gain) {
  for (float& x : buf) {
    x *= static_cast<float>(gain);
  }
}

void mixInto(Buffer& dst, const Buffer& src, std::size_t offset, double gain) {
  // Grows the target to fit, unlike mixWrapped, which keeps its length.
  if (dst.size() < offset + src.size()) {
    dst.resize(offset + src.size(), 0.0f);
  }
  for (std::size_t i = 0; i < src.size(); ++i) {
    dst[offset + i] += static_cast<float>(gain) * src[i];
  }
}

void mixWrapped(Buffer& loop, const Buffer& src, std::size_t offset, double gain) {
  const std::size_t n = loop.size();
  for (std::size_t i = 0; i < src.size(); ++i) {
    // Tails past the end return at the start: in a loop of 100, offset 90 puts source sample 15 at
    // index 5. The loop must not be empty.
    loop[(offset + i) % n] += static_cast<float>(gain) * src[i];
  }
}

void fadeEdges(Buffer& buf, double fadeIn, double fadeOut) {
  const std::size_t in = std::min(buf.size(), samples(fadeIn));
  const std::size_t out = std::min(buf.size(), samples(fadeOut));
  // The outermost samples become exactly 0. On short buffers the two fades overlap and multiply.
  for (std::size_t i = 0; i < in; ++i) {
    buf[i] *= static_cast<float>(i) / static_cast<float>(in);
  }
  for (std::size_t i = 0; i < out; ++i) {
    buf[buf.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
  }
}

float peak(const Buffer& buf) {
  float p = 0.0f;
  for (float x : buf) {
    p = std::max(p, std::abs(x));
  }
  return p;
}

double rms(const Buffer& buf) {
  double sum = 0.0;
  for (float x : buf) {
    sum += static_cast<double>(x) * x;
  }
  return buf.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(buf.size()));
}

void Svf::tune(double hz, double q) {
  // The clamp stays below half the sample rate, where tan would blow up. Only coefficients change
  // here, so a running filter can be retuned between samples.
  g_ = std::tan(kPi * std::clamp(hz, 10.0, 0.49 * kRate) / kRate);
  k_ = 1.0 / q;
  a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
  a2_ = g_ * a1_;
  a3_ = g_ * a2_;
}

Svf::Out Svf::step(float x) {
  const double v3 = x - ic2_;
  const double v1 = a1_ * ic1_ + a2_ * v3;
  const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  // The stored states must change only after v1 and v2 have been computed from the old ones.
  ic1_ = 2.0 * v1 - ic1_;
  ic2_ = 2.0 * v2 - ic2_;
  return {static_cast<float>(v2), static_cast<float>(v1), static_cast<float>(x - k_ * v1 - v2)};
}

float Svf::bell(float x, double gainDb) {
  const double amount = std::pow(10.0, gainDb / 20.0) - 1.0;
  // k_ cancels the band output's centre gain of 1/k_, so +6 dB adds about 0.995 of the input
  // there, and 0 dB returns x unchanged.
  return x + static_cast<float>(k_ * amount) * band(x);
}

void filter(Buffer& buf, Pass pass, const Curve& hz, double q) {
  Svf svf;
  for (std::size_t i = 0; i < buf.size(); ++i) {
    svf.tune(hz(seconds(i)), q);
    const Svf::Out o = svf.step(buf[i]);
    buf[i] = pass == Pass::Low ? o.low : pass == Pass::Band ? o.band : o.high;
  }
}

float DcBlocker::step(float x) {
  // A constant input cancels in the difference, and what is left of it fades by 0.999 per sample.
  const double y = x - x1_ + 0.999 * y1_;
  x1_ = x;
  y1_ = y;
  return static_cast<float>(y);
}

float overdrive(float x, double drive) {
  constexpr double kBias = 0.25;  // asymmetry adds the even harmonics of a tube stage
  // Subtracting tanh(kBias) keeps silence at 0. With a drive of 2, an input of 1 gives about 0.76
  // and -1 about -1.23, so the result can exceed 1. The drive must not be zero.
  return static_cast<float>((std::tanh(drive * x + kBias) - std::tanh(kBias)) / std::tanh(drive));
}

namespace {

constexpr std::size_t kLine = 4096;  // longest string period we need is well under this
// Masking replaces a modulo only because kLine is a power of two.
constexpr std::size_t kMask = kLine - 1;

// Third-order Lagrange read `delay` samples behind `write` (delay >= 2).
double lagrangeRead(const std::vector<double>& line, std::size_t write, double delay) {
  // A delay of 100.3 gives base 99 and f 1.3, reading 99 to 102 samples back. Below a delay of 2
  // the read would touch the slot that is not yet written.
  const double base = std::floor(delay) - 1.0;
  const double f = delay - base;  // in [1, 2): the interpolator's sweet spot
  const auto i0 = static_cast<std::size_t>(base);
  const double h0 = -(f - 1.0) * (f - 2.0) * (f - 3.0) / 6.0;
  const double h1 = f * (f - 2.0) * (f - 3.0) / 2.0;
  const double h2 = -f * (f - 1.0) * (f - 3.0) / 2.0;
  const double h3 = f * (f - 1.0) * (f - 2.0) / 6.0;
  auto at = [&](std::size_t back) { return line[(write + kLine - back) & kMask]; };
  return h0 * at(i0) + h1 * at(i0 + 1) + h2 * at(i0 + 2) + h3 * at(i0 + 3);
}

}  // namespace

Buffer pluck(const Curve& hz, double length, const PluckParams& params, Rng& rng) {
  Buffer out(samples(length));
  std::vector<double> line(kLine, 0.0);

  // Excitation over one period: the triangle a pick pulls the string into (its apex at
  // the pick position gives the guitar's harmonic balance) plus softened noise for grit,
  // combed by the same pick position.
  const double period = kRate / hz(0.0);
  const std::size_t burst = std::max<std::size_t>(4, static_cast<std::size_t>(period));
  const double apex = params.pickPosition * static_cast<double>(burst);
  std::vector<double> raw(burst), excite(burst);
  double smooth = 0.0, mean = 0.0;
  const double hardness = 0.08 + 0.85 * params.brightness;
  for (std::size_t i = 0; i < burst; ++i) {
    smooth += hardness * (rng.bipolar() - smooth);
    raw[i] = smooth;
    const double x = static_cast<double>(i);
    // With a burst of 100 and the pick at 0.2, the apex is 20: sample 10 and sample 60 both get
    // 0.5.
    excite[i] = x < apex ? x / apex : (static_cast<double>(burst) - x) / (static_cast<double>(burst) - apex);
    mean += excite[i] / static_cast<double>(burst);
  }
  const auto notch = std::max<std::size_t>(1, static_cast<std::size_t>(apex));
  const double grit = 0.6 * params.brightness;
  for (std::size_t i = 0; i < burst; ++i) {
    // Taking out the triangle's mean keeps a constant offset from circulating in the string.
    excite[i] += grit * (raw[i] - (i >= notch ? raw[i - notch] : 0.0)) - mean;
  }

  // Loop filter [b, 1-2b, b]: linear phase (exactly one sample), damps highs each trip.
  const double b = 0.25 * (1.0 - 0.85 * params.brightness);
  double r1 = 0.0, r2 = 0.0, rho = 1.0;
  DcBlocker dc;
  std::size_t w = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double f = hz(seconds(i));
    if (i % 32 == 0) {
      // The loss per trip that leaves a thousandth after `sustain` seconds. At 110 Hz and 2 s that
      // is 220 trips of about 0.969. Refreshing it every 32 samples saves calls to pow.
      rho = std::pow(0.001, 1.0 / (f * params.sustain));
    }
    // One sample less than the period, because the loop filter adds that sample back; without it
    // notes would sound flat.
    const double r = lagrangeRead(line, w, kRate / f - 1.0);
    line[w] = rho * (b * r + (1.0 - 2.0 * b) * r1 + b * r2) + (i < burst ? excite[i] : 0.0);
    r2 = r1;
    r1 = r;
    // The blocker acts on the output alone; in the feedback path it would alter tuning and decay.
    out[i] = dc.step(static_cast<float>(line[w]));
    w = (w + 1) & kMask;
  }
  return out;
}

void Stereo::add(const Buffer& mono, double gain, double pan) {
  // Equal-power panning scaled so that the centre has gain 1 on both sides; hard left gives about
  // 1.414 and 0. Samples past the shorter length are dropped.
  const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * kPi / 4.0;
  const auto gl = static_cast<float>(gain * std::cos(angle) * std::numbers::sqrt2);
  const auto gr = static_cast<float>(gain * std::sin(angle) * std::numbers::sqrt2);
  const std::size_t n = std::min(size(), mono.size());
  for (std::size_t i = 0; i < n; ++i) {
    left[i] += gl * mono[i];
    right[i] += gr * mono[i];
  }
}

Reverb::Reverb(double room, double damping)
    : feedback_(0.7 + 0.28 * room), damping_(0.4 * damping) {
  static constexpr std::array<std::size_t, 8> kCombs{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  static constexpr std::array<std::size_t, 4> kAllpasses{556, 441, 341, 225};
  constexpr std::size_t kSpread = 23;  // slightly different right channel decorrelates the sides
  for (std::size_t len : kCombs) {
    combsL_.push_back({Buffer(len, 0.0f)});
    combsR_.push_back({Buffer(len + kSpread, 0.0f)});
  }
  for (std::size_t len : kAllpasses) {
    allL_.push_back({Buffer(len, 0.0f)});
    allR_.push_back({Buffer(len + kSpread, 0.0f)});
  }
}

float Reverb::comb(Comb& c, float x, double feedback, double damping) {
  const float out = c.line[c.pos];
  // Low-passing the fed-back signal makes highs fade faster than lows on each pass.
  c.store = out * (1.0 - damping) + c.store * damping;
  c.line[c.pos] = x + static_cast<float>(c.store * feedback);
  c.pos = (c.pos + 1) % c.line.size();
  return out;
}

float Reverb::allpass(Allpass& a, float x) {
  const float delayed = a.line[a.pos];
  a.line[a.pos] = x + 0.5f * delayed;
  a.pos = (a.pos + 1) % a.line.size();
  return delayed - x;
}

void Reverb::step(float inL, float inR, float& outL, float& outR) {
  const float in = 0.015f * (inL + inR);
  float l = 0.0f, r = 0.0f;
  // Parallel combs build the decaying tail, then the allpasses in series thicken it. Both sides
  // get the same mono input, so the width comes from their different line lengths.
  for (std::size_t i = 0; i < combsL_.size(); ++i) {
    l += comb(combsL_[i], in, feedback_, damping_);
    r += comb(combsR_[i], in, feedback_, damping_);
  }
  for (std::size_t i = 0; i < allL_.size(); ++i) {
    l = allpass(allL_[i], l);
    r = allpass(allR_[i], r);
  }
  outL = l;
  outR = r;
}

void addReverb(Stereo& mix, const Stereo& send, double room, double damping, bool loop) {
  Reverb reverb(room, damping);
  float l = 0.0f, r = 0.0f;
  if (loop) {
    // This first pass discards its output but leaves the tail ringing, so the loop's start already
    // carries the reverb of its end.
    for (std::size_t i = 0; i < send.size(); ++i) {
      reverb.step(send.left[i], send.right[i], l, r);
    }
  }
  for (std::size_t i = 0; i < mix.size(); ++i) {
    // The send must be at least as long as the mix, which keeps its dry signal.
    reverb.step(send.left[i], send.right[i], l, r);
    mix.left[i] += l;
    mix.right[i] += r;
  }
}

void echo(Buffer& buf, double delay, double feedback, double wet, bool loop) {
  // The delay must round to at least one sample, as the line cannot be empty.
  Buffer line(samples(delay), 0.0f);
  std::size_t pos = 0;
  process(buf, loop, [&](float x) {
    const float delayed = line[pos];
    // Read before write makes the line's length the delay. With feedback 0.5 and wet 0.4, an
    // impulse of 1 repeats at 0.4, 0.2, 0.1.
    line[pos] = x + static_cast<float>(feedback) * delayed;
    pos = (pos + 1) % line.size();
    return x + static_cast<float>(wet) * delayed;
  });
}

}  // namespace sg
