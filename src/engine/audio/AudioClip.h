#pragma once
// Sound data. Loading a file reads only its header; short clips are decoded whole the first
// time their samples are asked for, long ones (music) are never held whole but streamed a piece
// at a time. Clips are shared: every Asset<AudioClip> naming the same path holds the same clip.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  enum class SampleFormat { Int16, Float32 };

  /// Clips longer than this are streamed from their file instead of decoded whole.
  static constexpr double kStreamAfterSeconds = 5.0;

  /// The clip at `path` inside the assets folder ("audio/jump.wav", "audio/music_level.ogg");
  /// nullptr with `error` naming the file when its header cannot be read.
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
  /// Interleaved samples, decoded on the first call; only the vector matching format() is
  /// filled. Empty for a streamed clip, and when the file's audio data cannot be decoded.
  const std::vector<std::int16_t>& samples16() const;
  const std::vector<float>& samplesFloat() const;
  /// True once the samples are held in memory.
  bool decoded() const { return decoded_; }
  /// Long clips from a file: read a piece at a time through AudioStream.
  bool streamed() const { return !file_.empty() && length() > kStreamAfterSeconds; }
  /// The file the clip reads from; empty for generated samples.
  const std::string& file() const { return file_; }

 private:
  AudioClip() = default;
  static std::shared_ptr<AudioClip> Open(const std::string& path, std::string& error);
  void Decode() const;

  std::string name_;
  std::string file_;
  int channels_ = 1;
  int sampleRate_ = 0;
  std::int64_t frames_ = 0;
  SampleFormat format_ = SampleFormat::Int16;
  mutable bool decoded_ = false;
  mutable std::vector<std::int16_t> samples16_;
  mutable std::vector<float> samplesFloat_;
};

/// A clip's file read a piece at a time as 16-bit samples, starting over at its end when asked.
class AudioStream {
 public:
  /// nullptr with `error` naming the file when it cannot be opened any more.
  static std::unique_ptr<AudioStream> Open(const AudioClip& clip, std::string& error);
  ~AudioStream();
  AudioStream(const AudioStream&) = delete;
  AudioStream& operator=(const AudioStream&) = delete;

  /// Fills `out` with up to `frames` interleaved frames and returns how many it wrote; fewer
  /// only at the end of a clip that does not `loop`.
  std::int64_t Read(std::int16_t* out, std::int64_t frames, bool loop);

 private:
  struct File;
  explicit AudioStream(std::unique_ptr<File> file, int channels);
  std::unique_ptr<File> file_;
  int channels_;
};

}  // namespace engine
