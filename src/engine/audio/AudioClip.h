#pragma once
// Decoded sound data. Files are decoded once and shared: every Asset<AudioClip> naming the same
// path holds the same clip.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  enum class SampleFormat { Int16, Float32 };

  /// The clip at `path` inside the assets folder ("audio/jump.wav", "audio/music_level.ogg"),
  /// decoded at first use; nullptr with `error` naming the file when it cannot be read.
  static std::shared_ptr<AudioClip> Load(const std::string& path, std::string& error);
  /// Forgets every decoded file; clips still referenced stay valid.
  static void ClearCache();

  /// A clip from interleaved float samples in [-1, 1] (generated tones, tests).
  static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> samples,
                                                int channels, int sampleRate);

  /// The file stem ("jump" for "audio/jump.wav").
  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }
  std::int64_t frames() const { return frames_; }
  /// Duration in seconds at pitch 1.
  double length() const { return static_cast<double>(frames_) / sampleRate_; }

  SampleFormat format() const { return format_; }
  /// Interleaved samples; only the vector matching format() is filled.
  const std::vector<std::int16_t>& samples16() const { return samples16_; }
  const std::vector<float>& samplesFloat() const { return samplesFloat_; }

 private:
  AudioClip() = default;
  static std::shared_ptr<AudioClip> Decode(const std::string& path, std::string& error);

  std::string name_;
  int channels_ = 1;
  int sampleRate_ = 0;
  std::int64_t frames_ = 0;
  SampleFormat format_ = SampleFormat::Int16;
  std::vector<std::int16_t> samples16_;
  std::vector<float> samplesFloat_;
};

}  // namespace engine
