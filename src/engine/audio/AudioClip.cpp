/*
 * Loads sound files as shared clips and gives out their samples whole or in pieces.
 * AudioClip::Load looks in a cache keyed by path, and on a miss Open finds the clip's shape and
 * checks it without decoding. The first request for samples runs Decode, unless the clip is long
 * enough to stream. AudioStream opens its own handle on the clip's file, so streams of one clip
 * keep separate positions. FromSamples bypasses both file and cache.
 */
#include "engine/audio/AudioClip.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace engine {
namespace {

// A static inside a function is built on first use, so a load during the program's static
// initialisation still finds it ready. The cache holds strong references: a clip nobody uses stays
// in memory until ClearCache.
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

struct Shape {
  int channels = 0;
  int sampleRate = 0;
  std::int64_t frames = 0;
};

// Goes from the last byte to the first, so the result does not depend on the machine's byte order:
// 44 AC 00 00 in hex becomes 0xAC44, a rate of 44100.
std::uint64_t LittleEndian(const unsigned char* at, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | at[i];
  return v;
}

/// The shape of a plain Ogg Vorbis file read from its first and last pages: opening it with
/// libsndfile builds every codebook of its setup header, a third of a millisecond a file and
/// several files a level. Nothing for any other file, which libsndfile then reads.
std::optional<Shape> OggVorbisShape(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  // The first page holds the identification header alone: 27 bytes of page header, one lacing
  // value, 30 bytes of packet.
  std::array<unsigned char, 58> first{};
  if (!in.read(reinterpret_cast<char*>(first.data()), first.size())) return std::nullopt;
  static constexpr unsigned char kIdentification[] = {1, 'v', 'o', 'r', 'b', 'i', 's'};
  // One lacing value puts the packet at 27 + 1 = 28. Its 7 signature bytes put the version at 35,
  // the channel count at 39 and the rate at 40. Any mismatch leaves the file to libsndfile.
  if (std::memcmp(first.data(), "OggS", 4) != 0 || first[4] != 0 || (first[5] & 0x02) == 0 || first[26] != 1 ||
      first[27] != 30 || std::memcmp(&first[28], kIdentification, sizeof kIdentification) != 0 ||
      LittleEndian(&first[35], 4) != 0) {
    return std::nullopt;
  }
  Shape shape;
  shape.channels = first[39];
  shape.sampleRate = static_cast<int>(LittleEndian(&first[40], 4));
  const std::uint64_t serial = LittleEndian(&first[14], 4);
  // The last page of the stream ends the file; its granule position counts every frame.
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // An Ogg page is at most 27 + 255 + 255 * 255 = 65307 bytes, so this much of the tail is enough
  // to hold the start of the last page.
  const std::streamoff tail = std::min<std::streamoff>(size, 65536);
  std::vector<unsigned char> end(static_cast<std::size_t>(tail));
  in.seekg(size - tail);
  if (!in.read(reinterpret_cast<char*>(end.data()), tail)) return std::nullopt;
  // Scans backwards so that the first match is the last page. Starting more than 27 bytes before
  // the end keeps the header reads inside the buffer. The letters "OggS" can also occur in audio
  // data, so the version and the stream's serial number must match too.
  for (std::size_t at = end.size() >= 27 ? end.size() - 27 : 0; at-- > 0;) {
    const unsigned char* page = &end[at];
    if (std::memcmp(page, "OggS", 4) != 0 || page[4] != 0 || LittleEndian(&page[14], 4) != serial) continue;
    if ((page[5] & 0x04) == 0) return std::nullopt;  // the stream goes on past the file's end
    shape.frames = static_cast<std::int64_t>(LittleEndian(&page[6], 8));
    return shape;
  }
  return std::nullopt;
}

// Exists for its initialiser, which makes Load the loader behind Asset<AudioClip> before any scene
// asks for one.
const bool registered = [] {
  AssetLoader<AudioClip>::load() = [](const std::string& path, std::string& error) {
    return AudioClip::Load(path, error);
  };
  return true;
}();

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path, std::string& error) {
  auto& cache = Cache();
  // The key is the path as given, so two spellings of one file make two clips.
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  std::shared_ptr<AudioClip> clip = Open(path, error);
  // Failures are not cached: the file may be fixed while the game runs.
  if (clip) cache.emplace(path, clip);
  return clip;
}

void AudioClip::ClearCache() { Cache().clear(); }

std::shared_ptr<AudioClip> AudioClip::Open(const std::string& path, std::string& error) {
  const std::string file = Assets::Path(path);
  std::error_code ec;
  // The error_code form does not throw; a path that cannot be examined is reported as not found
  // too.
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = file + ": file not found";
    return nullptr;
  }
  SF_INFO info{};
  // Both routes fill the same SF_INFO, so the checks below apply to either.
  if (const std::optional<Shape> ogg = OggVorbisShape(file)) {
    info.channels = ogg->channels;
    info.samplerate = ogg->sampleRate;
    info.frames = ogg->frames;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  } else {
    std::unique_ptr<SNDFILE, SndFileCloser> sf(sf_open(file.c_str(), SFM_READ, &info));
    if (!sf) {
      error = file + ": not a readable WAV or Ogg Vorbis file (" + sf_strerror(nullptr) + ")";
      return nullptr;
    }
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
  // make_shared cannot reach the private constructor.
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = std::filesystem::path(path).stem().string();
  clip->file_ = file;
  clip->channels_ = info.channels;
  clip->sampleRate_ = info.samplerate;
  clip->frames_ = info.frames;
  clip->format_ = FitsInt16(info.format) ? SampleFormat::Int16 : SampleFormat::Float32;
  return clip;
}

void AudioClip::Decode() const {
  // Generated clips start out decoded and streamed ones must not be held whole, so both leave
  // here. The flag is set before the attempt, so a file that fails is tried and logged once, not
  // at each request for samples.
  if (decoded_ || file_.empty() || streamed()) return;
  decoded_ = true;
  SF_INFO info{};
  std::unique_ptr<SNDFILE, SndFileCloser> sf(sf_open(file_.c_str(), SFM_READ, &info));
  const auto count = static_cast<std::size_t>(frames_) * static_cast<std::size_t>(channels_);
  sf_count_t read = 0;
  // The file may have changed since Open. The buffer is sized from the stored shape, so a file
  // that no longer matches is not read; read stays 0 and the error branch below runs.
  if (sf && info.channels == channels_ && info.frames == frames_) {
    if (format_ == SampleFormat::Int16) {
      samples16_.resize(count);
      read = sf_readf_short(sf.get(), samples16_.data(), frames_);
    } else {
      samplesFloat_.resize(count);
      read = sf_readf_float(sf.get(), samplesFloat_.data(), frames_);
    }
  }
  if (read != frames_) {
    Log::Error(file_ + ": audio data cannot be decoded (" + sf_strerror(sf.get()) + "); clip is silent");
    // Drops a partly filled buffer, so callers get an empty vector rather than a sound cut short.
    samples16_.clear();
    samplesFloat_.clear();
  }
}

const std::vector<std::int16_t>& AudioClip::samples16() const {
  Decode();
  return samples16_;
}

const std::vector<float>& AudioClip::samplesFloat() const {
  Decode();
  return samplesFloat_;
}

struct AudioStream::File {
  std::unique_ptr<SNDFILE, SndFileCloser> sf;
};

AudioStream::AudioStream(std::unique_ptr<File> file, int channels) : file_(std::move(file)), channels_(channels) {}
// Defined here because destroying the unique_ptr needs File complete, and the header only declares
// it.
AudioStream::~AudioStream() = default;

std::unique_ptr<AudioStream> AudioStream::Open(const AudioClip& clip, std::string& error) {
  SF_INFO info{};
  auto file = std::make_unique<File>();
  // A generated clip has no file and ends in the error below. The channel count must still match,
  // since Read spaces its output by it.
  file->sf.reset(clip.file().empty() ? nullptr : sf_open(clip.file().c_str(), SFM_READ, &info));
  if (!file->sf || info.channels != clip.channels()) {
    error = clip.file() + ": cannot be streamed any more (" + sf_strerror(file->sf.get()) + ")";
    return nullptr;
  }
  return std::unique_ptr<AudioStream>(new AudioStream(std::move(file), clip.channels()));
}

// out needs room for frames * channels_ samples. A looping clip of 100 frames asked for 250 is
// read as 100, 100 and 50, and the next call goes on from frame 50.
std::int64_t AudioStream::Read(std::int16_t* out, std::int64_t frames, bool loop) {
  std::int64_t done = 0;
  bool readNothing = false;
  while (done < frames) {
    const sf_count_t got = sf_readf_short(file_->sf.get(), out + done * channels_, frames - done);
    done += got;
    if (done == frames || !loop) break;
    // At the end: start over, but a file that yields nothing twice running is given up on.
    if (got == 0 && readNothing) break;
    // One empty read is normal, as the previous call may have stopped exactly at the end. Two in a
    // row mean that seeking back did not help, and without this check the loop would not end.
    readNothing = got == 0;
    if (sf_seek(file_->sf.get(), 0, SEEK_SET) < 0) break;
  }
  return done;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples,
                                                  int channels, int sampleRate) {
  // Counts samples, not frames: 6 stereo samples make 3 frames, while 5 are refused because the
  // last frame would be half empty.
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
  clip->decoded_ = true;
  return clip;
}

}  // namespace engine
