/*
 * Measures finished sounds and turns the figures into report lines with a pass flag. Clips are
 * judged on level, offset and, for loops, the jump from last sample to first. Tuning is tested
 * apart from any clip, by plucking fresh notes and searching their spectrum. Both checks can clear
 * the caller's flag but never set it, so it must start out true.
 */
#include "checks.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "instruments.hpp"

namespace sg {

namespace {

// The floor turns digital silence into -180 dB instead of minus infinity.
double toDb(double x) { return 20.0 * std::log10(std::max(x, 1e-9)); }

double mean(const Buffer& buf) {
  double sum = 0.0;
  for (float x : buf) {
    sum += x;
  }
  return sum / static_cast<double>(buf.size());
}

// How much the seam step stands out against the steps inside the loop: <= 1 means
// it is no bigger than the largest 0.1% of ordinary sample-to-sample steps.
double seamRatio(const Buffer& buf) {
  std::vector<float> stepsAbs(buf.size() - 1);
  for (std::size_t i = 0; i + 1 < buf.size(); ++i) {
    stepsAbs[i] = std::abs(buf[i + 1] - buf[i]);
  }
  // 10001 samples give 10000 steps and index 9990, so nine steps rank above the chosen one.
  const auto q = stepsAbs.begin() + static_cast<std::ptrdiff_t>(stepsAbs.size() * 999 / 1000);
  std::nth_element(stepsAbs.begin(), q, stepsAbs.end());
  // A flat loop has no step to divide by; the floor makes its ratio 0.
  return std::abs(buf.front() - buf.back()) / std::max(*q, 1e-6f);
}

// Magnitude of one DFT bin at `hz` (Goertzel), over a Hann-windowed buffer.
double magnitude(const Buffer& windowed, double hz) {
  const double coeff = 2.0 * std::cos(2.0 * kPi * hz / kRate);
  double s1 = 0.0, s2 = 0.0;
  for (float x : windowed) {
    const double s0 = x + coeff * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - coeff * s1 * s2));
}

}  // namespace

std::string checkClip(const Clip& clip, bool& ok) {
  double peakAll = 0.0, rmsPower = 0.0, dc = 0.0, seam = 0.0;
  for (const Buffer& ch : clip.channels) {
    peakAll = std::max(peakAll, static_cast<double>(peak(ch)));
    rmsPower += rms(ch) * rms(ch) / static_cast<double>(clip.channels.size());
    dc = std::max(dc, std::abs(mean(ch)));
    if (clip.loop) {
      seam = std::max(seam, seamRatio(ch));
    }
  }
  const double rmsDb = toDb(std::sqrt(rmsPower));
  // A one-shot keeps seam at 0, so the last test binds only loops.
  const bool good = peakAll < 0.95 && rmsDb > -40.0 && dc < 0.01 && seam <= 1.0;
  ok = ok && good;
  char line[160];
  std::snprintf(line, sizeof line, "%-20s %6.2f s  %s  peak %6.1f dBFS  rms %6.1f dBFS  dc %.4f  seam %.2f  %s",
                clip.name.c_str(), clip.length(), clip.loop ? "loop" : "once", toDb(peakAll), rmsDb, dc, seam,
                good ? "ok" : "FAIL");
  return line;
}

std::string checkTuning(bool& ok) {
  std::string report;
  // The fixed seed repeats the same noise on every run, and the three notes draw from it in turn.
  Rng rng(7);
  for (const char* name : {"E2", "A2", "E4"}) {
    const double hz = midiHz(noteMidi(name));
    Buffer note = guitarNote(steady(hz), 1.0, 0.8, ringing(), rng);
    guitarBody(note, false);
    for (std::size_t i = 0; i < note.size(); ++i) {
      note[i] *= static_cast<float>(0.5 - 0.5 * std::cos(2.0 * kPi * static_cast<double>(i) / note.size()));
    }
    // Scan from half the fundamental to past the sixth harmonic in 0.5 Hz steps.
    double bestHz = 0.0, best = 0.0;
    for (double f = 0.5 * hz; f < 6.5 * hz; f += 0.5) {
      const double m = magnitude(note, f);
      if (m > best) {
        best = m;
        bestHz = f;
      }
    }
    // For E2 at 82.41 Hz the margin is about 1.65 Hz, wider than the scan step, while a dominant
    // octave at 164.8 Hz fails.
    const bool good = std::abs(bestHz - hz) < 0.02 * hz;
    ok = ok && good;
    char line[96];
    std::snprintf(line, sizeof line, "pluck %-3s expect %7.2f Hz  strongest %7.2f Hz  %s\n", name, hz, bestHz,
                  good ? "ok" : "FAIL");
    report += line;
  }
  return report;
}

}  // namespace sg
