#include "engine/audio/AudioClip.h"

#include <sndfile.h>

#include <filesystem>
#include <map>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace engine {
namespace {

std::map<std::string, std::shared_ptr<AudioClip>>& Cache() {
  static std::map<std::string, std::shared_ptr<AudioClip>> cache;
  return cache;
}

// 8- and 16-bit files keep their 16-bit samples; anything finer (24-bit, float, Vorbis) is
// decoded to float so nothing is lost on the way to the mixer.
bool FitsInt16(int format) {
  const int subtype = format & SF_FORMAT_SUBMASK;
  return subtype == SF_FORMAT_PCM_S8 || subtype == SF_FORMAT_PCM_U8 || subtype == SF_FORMAT_PCM_16;
}

struct SndFileCloser {
  void operator()(SNDFILE* f) const { sf_close(f); }
};

const bool registered = [] {
  AssetLoader<AudioClip>::load() = [](const std::string& path, std::string& error) {
    return AudioClip::Load(path, error);
  };
  return true;
}();

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path, std::string& error) {
  auto& cache = Cache();
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  std::shared_ptr<AudioClip> clip = Decode(path, error);
  // Failures are not cached: the file may be fixed while the game runs.
  if (clip) cache.emplace(path, clip);
  return clip;
}

void AudioClip::ClearCache() { Cache().clear(); }

std::shared_ptr<AudioClip> AudioClip::Decode(const std::string& path, std::string& error) {
  const std::string file = Assets::Path(path);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = file + ": file not found";
    return nullptr;
  }
  SF_INFO info{};
  std::unique_ptr<SNDFILE, SndFileCloser> sf(sf_open(file.c_str(), SFM_READ, &info));
  if (!sf) {
    error = file + ": not a readable WAV or Ogg Vorbis file (" + sf_strerror(nullptr) + ")";
    return nullptr;
  }
  if (info.channels != 1 && info.channels != 2) {
    error = file + ": " + std::to_string(info.channels) +
            " channels; only mono and stereo clips are supported";
    return nullptr;
  }
  if (info.frames <= 0 || info.samplerate <= 0) {
    error = file + ": contains no audio";
    return nullptr;
  }

  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = std::filesystem::path(path).stem().string();
  clip->channels_ = info.channels;
  clip->sampleRate_ = info.samplerate;
  const auto count = static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels);
  sf_count_t read = 0;
  if (FitsInt16(info.format)) {
    clip->format_ = SampleFormat::Int16;
    clip->samples16_.resize(count);
    read = sf_readf_short(sf.get(), clip->samples16_.data(), info.frames);
  } else {
    clip->format_ = SampleFormat::Float32;
    clip->samplesFloat_.resize(count);
    read = sf_readf_float(sf.get(), clip->samplesFloat_.data(), info.frames);
  }
  if (read != info.frames) {
    error = file + ": audio data cannot be decoded (" + sf_strerror(sf.get()) + ")";
    return nullptr;
  }
  clip->frames_ = info.frames;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples,
                                                  int channels, int sampleRate) {
  const auto n = static_cast<std::int64_t>(samples.size());
  if ((channels != 1 && channels != 2) || sampleRate <= 0 || n == 0 || n % channels != 0) {
    Log::Error("audio clip \"" + name + "\": needs mono or stereo samples (got " +
               std::to_string(channels) + " channels, " + std::to_string(n) + " samples at " +
               std::to_string(sampleRate) + " Hz)");
    return nullptr;
  }
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = std::move(name);
  clip->channels_ = channels;
  clip->sampleRate_ = sampleRate;
  clip->frames_ = n / channels;
  clip->format_ = SampleFormat::Float32;
  clip->samplesFloat_ = std::move(samples);
  return clip;
}

}  // namespace engine
