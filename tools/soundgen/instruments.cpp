/*
 * Synthesises single notes and drum hits as mono buffers, and shapes finished guitar parts.
 * Pitched voices start from a plucked string, a stack of sines or detuned oscillators; drums layer
 * falling sines from thump with noise from burst. Envelopes and short fades follow. Functions that
 * take an Rng advance the caller's generator, so the order of calls decides the exact samples.
 * guitarBody and guitarAmp change a buffer in place and belong on the sum of the notes, not on
 * each one.
 */
#include "instruments.hpp"

#include <algorithm>
#include <cmath>

namespace sg {

// Filtering comes before the envelope, so the filter's own ringing is shaped by the decay too.
Buffer burst(double length, double tau, Pass pass, double hz, double q, Rng& rng) {
  Buffer b = noise(length, rng);
  filter(b, pass, steady(hz), q);
  applyGain(b, [tau](double t) { return decay(t, tau); });
  return b;
}

Buffer guitarNote(const Curve& hz, double length, double velocity, const PluckParams& params, Rng& rng) {
  PluckParams p = params;
  // Harder picking is brighter: velocity 1 multiplies brightness by 1.1, velocity 0.5 by 0.925.
  // The clamp matters for bright strings, as 0.95 * 1.1 gives 1.045.
  p.brightness = std::clamp(params.brightness * (0.75 + 0.35 * velocity), 0.0, 1.0);
  Buffer note = pluck(hz, length, p, rng);
  // The pick scraping the string before it lets go.
  mixInto(note, burst(0.012, 0.003, Pass::High, 3000.0, 0.7, rng), 0, 0.12 * params.brightness);
  scale(note, velocity);
  fadeEdges(note, 0.0, 0.02);
  return note;
}

Buffer strum(const std::vector<int>& notes, double length, double velocity, bool down, double spread,
             const PluckParams& params, Rng& rng) {
  Buffer out;
  for (std::size_t i = 0; i < notes.size(); ++i) {
    // order is the place in the stroke, i the place in the chord: in a three-note upstroke, note 2
    // has order 0.
    const std::size_t order = down ? i : notes.size() - 1 - i;
    const double hz = midiHz(notes[i]);
    // Upstrokes catch the treble strings harder; strings later in the stroke ring a bit softer.
    const double vel = velocity * (1.0 - 0.06 * static_cast<double>(order)) * (down ? 1.0 : 0.8);
    // The first string starts exactly on time. With spread 0.007 the third lands 11.2 to 16.8 ms
    // later, and its note is shortened by as much, so all strings stop together.
    const double at = spread * static_cast<double>(order) * rng.range(0.8, 1.2);
    mixInto(out, guitarNote(steady(hz), length - at, vel, params, rng), samples(at));
  }
  scale(out, 1.0 / std::sqrt(static_cast<double>(std::max<std::size_t>(1, notes.size()))));
  return out;
}

void guitarBody(Buffer& buf, bool loop) {
  // Air cavity, top plate and back modes of a small wooden body, then the roll-off of wood.
  Svf air(100.0, 2.5), top(205.0, 3.5), back(410.0, 3.0), presence(2500.0, 1.0), highs(6500.0, 0.7);
  // The filters live outside the lambda because their state must carry from sample to sample and,
  // for loops, from the silent lap into the real one.
  process(buf, loop, [&](float x) {
    x = air.bell(x, 5.0);
    x = top.bell(x, 4.0);
    x = back.bell(x, 2.0);
    x = presence.bell(x, 2.0);
    return highs.low(x);
  });
}

void guitarAmp(Buffer& buf, double drive, bool loop) {
  // Tighten the lows before the clipper so chords stay clear, then a 4x12-like cabinet.
  Svf tight(110.0, 0.7), mid(700.0, 0.8), cabLow(90.0, 1.0), cabBump(1800.0, 1.2), cab1(4200.0, 0.8),
      cab2(5200.0, 0.6);
  const double makeup = 1.0 / (0.9 + 0.1 * drive);
  // What comes before overdrive decides what distorts; what follows colours the harmonics it made.
  // The stages can't trade places across the clipper without changing the sound.
  process(buf, loop, [&](float x) {
    float y = tight.high(x);
    y = mid.bell(y, 4.0);
    y = overdrive(y, drive);
    y = cabLow.bell(y, 3.0);
    y = cabBump.bell(y, 3.0);
    y = cab2.low(cab1.low(y));
    return static_cast<float>(makeup) * y;
  });
}

PluckParams ringing() { return {3.5, 0.65, 0.17}; }
PluckParams palmMuted() { return {0.35, 0.3, 0.12}; }

Buffer partials(const std::vector<Partial>& set, double hz, double length, double vibratoCents) {
  Buffer out(samples(length), 0.0f);
  for (const Partial& p : set) {
    Osc osc(Wave::Sine);
    for (std::size_t i = 0; i < out.size(); ++i) {
      const double t = seconds(i);
      // Cents become a frequency ratio: 7 cents swings 440 Hz by about 1.8 Hz either way. All
      // partials share it, so they stay in tune with each other.
      const double vib = std::pow(2.0, vibratoCents / 1200.0 * std::sin(2.0 * kPi * 5.5 * t));
      const double env = p.tau > 0.0 ? decay(t, p.tau) : 1.0;
      out[i] += static_cast<float>(p.amp * env) * osc.step(hz * p.ratio * vib);
    }
  }
  return out;
}

Buffer organ(double hz, double length, bool pipe) {
  // Drawbar-style registrations: a pipe organ leans on the foundation stops, a drawbar
  // organ on the bright upper harmonics and a short key click.
  const std::vector<Partial> pipeStops{{0.5, 0.5, 0}, {1, 1.0, 0}, {2, 0.55, 0}, {3, 0.2, 0}, {4, 0.3, 0},
                                       {6, 0.08, 0}, {8, 0.12, 0}};
  const std::vector<Partial> drawbars{{1, 1.0, 0}, {2, 0.7, 0}, {3, 0.5, 0}, {4, 0.35, 0},
                                      {6, 0.2, 0}, {8, 0.15, 0}, {3, 0.4, 0.05}};
  const double release = pipe ? 0.25 : 0.06;
  Buffer out = partials(pipe ? pipeStops : drawbars, hz, length + release, pipe ? 4.0 : 7.0);
  const double attack = pipe ? 0.05 : 0.006;
  applyGain(out, [=](double t) { return gate(t, attack, release, length + release); });
  // The amplitudes add up to 2.75 for the pipe and 3.3 for the drawbars, so even coinciding peaks
  // stay below 1 (0.83 and 0.99).
  scale(out, 0.3);
  return out;
}

Buffer bell(double hz, double length, double velocity) {
  // Partials of a small struck metal bar: the upper ones are inharmonic and die first.
  Buffer out = partials({{1.0, 1.0, 0.9}, {2.0, 0.3, 0.5}, {2.76, 0.45, 0.25}, {5.4, 0.25, 0.08}, {8.93, 0.12, 0.04}},
                        hz, length);
  applyGain(out, [](double t) { return std::min(1.0, t / 0.001); });
  fadeEdges(out, 0.0, 0.05);
  scale(out, 0.45 * velocity);
  return out;
}

Buffer synthNote(const Synth& s, double hz, double length, double velocity, Rng& rng) {
  const double total = length + s.release;
  Buffer out(samples(total), 0.0f);
  for (int v = 0; v < s.voices; ++v) {
    // Spread the voices evenly across the detune range, each starting at a random phase.
    const double offset = s.voices > 1 ? 2.0 * v / (s.voices - 1) - 1.0 : 0.0;
    // Four voices at 14 cents land on -14, -4.7, +4.7 and +14. A single voice takes offset 0,
    // which also avoids dividing by zero.
    const double ratio = std::pow(2.0, offset * s.detuneCents / 1200.0);
    Osc osc(s.wave, rng.uniform());
    for (std::size_t i = 0; i < out.size(); ++i) {
      const double t = seconds(i);
      const double vib = std::pow(2.0, s.vibratoCents / 1200.0 * std::sin(2.0 * kPi * 5.0 * t));
      out[i] += osc.step(hz * ratio * vib);
    }
  }
  auto level = [&](double t) {
    // held stops at key-up, so the release fades from whatever level was reached: with attack 0.6
    // and a key held 0.3 s, it starts from 0.5.
    const double held = std::min(t, length);
    const double adsr = held < s.attack ? held / s.attack
                                        : s.sustain + (1.0 - s.sustain) * decay(held - s.attack, s.decayTau);
    return t <= length ? adsr : adsr * std::max(0.0, 1.0 - (t - length) / s.release);
  };
  Svf svf;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = seconds(i);
    // This decay runs from the start of the note and ignores key-up: 250 with envCutoff 2200 opens
    // at 2450 Hz and reaches about 1060 Hz after one filterTau.
    svf.tune(s.cutoff + s.envCutoff * decay(t, s.filterTau), s.q);
    out[i] = static_cast<float>(level(t) * velocity / std::sqrt(s.voices)) * svf.low(out[i]);
  }
  return out;
}

Buffer thump(double fromHz, double toHz, double sweep, double tau, double length) {
  Buffer out = tone(length, Wave::Sine, glide(fromHz, toHz, sweep));
  applyGain(out, [tau](double t) { return attackDecay(t, 0.002, tau); });
  fadeEdges(out, 0.0, 0.01);
  return out;
}

Buffer kick(double velocity, Rng& rng) {
  Buffer out = thump(170.0, 48.0, 0.07, 0.22, 0.45);
  // Beater click.
  mixInto(out, burst(0.01, 0.002, Pass::Band, 3500.0, 0.8, rng), 0, 0.35);
  for (float& x : out) {
    // Velocity multiplies after tanh, so soft hits keep the saturation of loud ones and the result
    // stays within plus or minus velocity.
    x = static_cast<float>(std::tanh(1.6 * x) * velocity);
  }
  return out;
}

Buffer snare(double velocity, Rng& rng) {
  Buffer out = thump(240.0, 185.0, 0.03, 0.06, 0.3);
  mixInto(out, thump(360.0, 330.0, 0.03, 0.04, 0.2), 0, 0.4);
  scale(out, 0.6);
  // Snare wires: a wide band of noise (most of it 2-8 kHz) that outlasts the drum head.
  Buffer wires = burst(0.3, 0.09, Pass::Band, 4000.0, 0.5, rng);
  filter(wires, Pass::Low, steady(8000.0));
  mixInto(out, wires, 0, 0.9);
  scale(out, velocity);
  fadeEdges(out, 0.0, 0.02);
  return out;
}

Buffer hat(double velocity, bool open, Rng& rng) {
  const double length = open ? 0.45 : 0.08;
  Buffer out = burst(length, open ? 0.16 : 0.022, Pass::Band, 9000.0, 0.9, rng);
  // A cluster of detuned squares gives the metallic ring of a cymbal rather than pure hiss.
  for (double hz : {317.0, 421.0, 563.0, 789.0, 1041.0}) {
    Buffer metal = tone(length, Wave::Square, steady(hz));
    // Mostly upper harmonics survive: for 317 Hz the first one above the cutoff is the 19th, at
    // 6023 Hz.
    filter(metal, Pass::High, steady(6000.0));
    applyGain(metal, [open](double t) { return decay(t, open ? 0.12 : 0.018); });
    mixInto(out, metal, 0, 0.12);
  }
  scale(out, 0.5 * velocity);
  fadeEdges(out, 0.0, 0.01);
  return out;
}

Buffer crash(double velocity, Rng& rng) {
  Buffer out = burst(2.0, 0.55, Pass::Band, 5000.0, 0.6, rng);
  // This 8 kHz layer decays about twice as fast as the 5 kHz one, so the crash darkens as it
  // rings.
  mixInto(out, burst(2.0, 0.25, Pass::Band, 8000.0, 0.7, rng), 0, 0.6);
  filter(out, Pass::Low, steady(11000.0));
  scale(out, 0.5 * velocity);
  fadeEdges(out, 0.001, 0.1);
  return out;
}

Buffer tom(double hz, double velocity, Rng& rng) {
  Buffer out = thump(hz * 1.5, hz, 0.08, 0.18, 0.5);
  mixInto(out, burst(0.05, 0.01, Pass::Band, 1500.0, 1.0, rng), 0, 0.2);
  scale(out, velocity);
  return out;
}

Buffer clap(double velocity, Rng& rng) {
  Buffer out;
  // Several hands a few milliseconds apart, then the room.
  for (int i = 0; i < 3; ++i) {
    // Slaps start at 0, 11 and 22 ms and last 12 ms, so neighbours overlap by 1 ms.
    mixInto(out, burst(0.012, 0.004, Pass::Band, 1300.0, 1.2, rng), samples(0.011 * i));
  }
  mixInto(out, burst(0.25, 0.06, Pass::Band, 1200.0, 0.9, rng), samples(0.033));
  scale(out, 0.9 * velocity);
  fadeEdges(out, 0.0, 0.01);
  return out;
}

Buffer woodblock(double hz, double velocity, Rng& rng) {
  Buffer out = burst(0.12, 0.002, Pass::Band, hz, 1.0, rng);
  // Runs after the 2 ms decay on purpose: the burst excites a very narrow band, whose longer
  // ringing becomes the tone.
  filter(out, Pass::Band, steady(hz), 25.0);
  mixInto(out, thump(hz, hz * 0.97, 0.02, 0.025, 0.12), 0, 0.5);
  scale(out, velocity);
  fadeEdges(out, 0.0, 0.01);
  return out;
}

}  // namespace sg
