#pragma once
// Tones to play and measurements of what the mixer rendered.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace tone {

constexpr int kRate = 48000;

inline std::shared_ptr<engine::AudioClip> Sine(double hz, double seconds, float amplitude = 0.25f,
                                               int rate = kRate) {
  const auto n = static_cast<std::size_t>(seconds * rate);
  std::vector<float> samples(n);
  for (std::size_t i = 0; i < n; ++i) {
    samples[i] = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hz * i / rate));
  }
  return engine::AudioClip::FromSamples("sine", std::move(samples), 1, rate);
}

/// One channel of interleaved stereo, from frame `from` on.
inline std::vector<float> Channel(const std::vector<float>& stereo, int channel,
                                  std::size_t from = 0) {
  std::vector<float> out;
  for (std::size_t i = from * 2 + static_cast<std::size_t>(channel); i < stereo.size(); i += 2) {
    out.push_back(stereo[i]);
  }
  return out;
}

/// Frequency from the count of sign changes; fine for one clean tone.
inline double ZeroCrossingHz(const std::vector<float>& x, int rate = kRate) {
  int crossings = 0;
  for (std::size_t i = 1; i < x.size(); ++i) {
    if ((x[i - 1] < 0) != (x[i] < 0)) ++crossings;
  }
  return crossings / 2.0 / (static_cast<double>(x.size()) / rate);
}

inline double Rms(const std::vector<float>& x) {
  double sum = 0;
  for (float v : x) sum += static_cast<double>(v) * v;
  return x.empty() ? 0 : std::sqrt(sum / static_cast<double>(x.size()));
}

/// Amplitude of the `hz` component (one Goertzel bin), so two tones can be told apart.
inline double ToneLevel(const std::vector<float>& x, double hz, int rate = kRate) {
  const double w = 2 * std::numbers::pi * hz / rate;
  const double coeff = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (float v : x) {
    const double s0 = v + coeff * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
  return 2 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(x.size());
}

/// Seconds until the last sample louder than `threshold`.
inline double SoundingSeconds(const std::vector<float>& x, float threshold = 1e-3f,
                              int rate = kRate) {
  std::size_t last = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (std::abs(x[i]) > threshold) last = i + 1;
  }
  return static_cast<double>(last) / rate;
}

/// Writes mono samples as a 16-bit WAV file, for clips that must come from a file.
inline void WriteWav(const std::string& path, const std::vector<float>& samples, int rate = kRate) {
  std::ofstream out(path, std::ios::binary);
  auto put = [&out](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  const auto data = static_cast<std::uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  put(36 + data, 4);
  out.write("WAVEfmt ", 8);
  put(16, 4);
  put(1, 2);  // PCM
  put(1, 2);  // mono
  put(static_cast<std::uint32_t>(rate), 4);
  put(static_cast<std::uint32_t>(rate * 2), 4);
  put(2, 2);
  put(16, 2);
  out.write("data", 4);
  put(data, 4);
  for (float v : samples) put(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767))), 2);
}

}  // namespace tone
