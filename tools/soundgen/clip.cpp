/*
 * Turns raw synthesis buffers into levelled clips and stores them through libsndfile. Effects are
 * set by their peak, music by its average power with a limiter catching what then sticks out.
 * Loops skip trimming and fading, which would break their seam. On writing, WAV is encoded once,
 * while Ogg is encoded, decoded to measure its peak, possibly encoded again more quietly, and
 * finally patched so that its bytes are repeatable.
 */
#include "clip.hpp"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace sg {

namespace {

constexpr double kCeiling = 0.8;        // -1.9 dBFS before encoding
constexpr double kDecodedCeiling = 0.93;  // what a decoded Vorbis file may reach



// Gentle, memoryless limiter: transparent below the knee, never exceeds the ceiling.
float limit(float x) {
  // The knee is at 0.6 and tanh starts with slope 1, so the curve bends without a corner. An input
  // of 0.7 gives 0.6 + 0.2 * tanh(0.5), about 0.692.
  constexpr double kKnee = 0.75 * kCeiling;
  const double a = std::abs(x);
  if (a <= kKnee) {
    return x;
  }
  const double span = kCeiling - kKnee;
  return static_cast<float>(std::copysign(kKnee + span * std::tanh((a - kKnee) / span), x));
}

void removeDc(Buffer& buf, bool loop) {
  // A new blocker per call keeps one channel's history out of the next.
  DcBlocker dc;
  process(buf, loop, [&](float x) { return dc.step(x); });
}

// Drops the inaudible end of a one-shot (60 dB under its peak) so the files stay small.
void trimTail(Buffer& buf) {
  const float floor = 0.001f * peak(buf);
  std::size_t end = buf.size();
  while (end > 0 && std::abs(buf[end - 1]) < floor) {
    --end;
  }
  // Keeps 10 ms past the last audible sample, but never grows the buffer. With a peak of 0 the
  // floor is 0 too, so a silent buffer is left whole.
  buf.resize(std::min(buf.size(), end + samples(0.01)));
}

}  // namespace

Clip effect(std::string name, Buffer mono, double peakDb, bool loop) {
  removeDc(mono, loop);
  if (!loop) {
    trimTail(mono);
    fadeEdges(mono, 0.0005, 0.005);
  }
  // Scaling comes last because the steps above can change the peak. With peakDb at -6 and a
  // measured peak of 0.25 the factor is about 2. The peak must not be zero.
  scale(mono, dbGain(peakDb) / peak(mono));
  return {std::move(name), Format::Wav, loop, {std::move(mono)}};
}

Clip music(std::string name, Stereo mix, double rmsDb, bool loop) {
  std::vector<Buffer> channels{std::move(mix.left), std::move(mix.right)};
  double power = 0.0;
  for (Buffer& ch : channels) {
    removeDc(ch, loop);
    power += rms(ch) * rms(ch) / 2.0;
  }
  // One gain from the mean power of both channels keeps the stereo balance. A target of -20 dB
  // with a power of 0.04 gives 0.1 / 0.2 = 0.5. The limiter runs afterwards, so loud mixes end
  // slightly under the target. A silent mix has no valid gain.
  const double gain = dbGain(rmsDb) / std::sqrt(power);
  for (Buffer& ch : channels) {
    for (float& x : ch) {
      x = limit(static_cast<float>(gain) * x);
    }
    if (!loop) {
      fadeEdges(ch, 0.0005, 0.02);
    }
  }
  return {std::move(name), Format::Ogg, loop, std::move(channels)};
}

namespace {

std::uint32_t oggCrc(const std::vector<unsigned char>& data, std::size_t begin, std::size_t end) {
  static const auto kTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t r = i << 24;
      for (int bit = 0; bit < 8; ++bit) {
        r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
      }
      table[i] = r;
    }
    return table;
  }();
  // Ogg's checksum starts from zero, takes the high bit first and has no final inversion, so a
  // common zlib-style CRC-32 cannot replace it.
  std::uint32_t crc = 0;
  for (std::size_t i = begin; i < end; ++i) {
    crc = (crc << 8) ^ kTable[((crc >> 24) ^ data[i]) & 0xFFu];
  }
  return crc;
}

// The encoder picks a time-seeded stream serial number; pin it so that regenerating
// the assets gives identical bytes and git sees no change.
void pinOggSerial(const std::string& path) {
  std::vector<unsigned char> bytes(std::filesystem::file_size(path));
  {
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::size_t pos = 0;
  while (pos + 27 <= bytes.size()) {
    if (bytes[pos] != 'O' || bytes[pos + 1] != 'g' || bytes[pos + 2] != 'g' || bytes[pos + 3] != 'S') {
      throw std::runtime_error("unexpected Ogg layout in " + path);
    }
    // A page is a 27-byte header, a table of segment lengths and the body. Two segments of 255 and
    // 10 bytes give 27 + 2 + 265 = 294 bytes to the next page.
    const std::size_t segments = bytes[pos + 26];
    std::size_t body = 0;
    for (std::size_t s = 0; s < segments; ++s) {
      body += bytes[pos + 27 + s];
    }
    const std::size_t end = pos + 27 + segments + body;
    constexpr std::array<unsigned char, 4> kSerial{'R', 'i', 'f', 'f'};
    std::copy(kSerial.begin(), kSerial.end(), bytes.begin() + static_cast<std::ptrdiff_t>(pos + 14));
    // The checksum covers its own field as zeros, and covers the serial, so both must be written
    // before it is computed.
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(pos + 22), 4, 0);
    const std::uint32_t crc = oggCrc(bytes, pos, end);
    for (std::size_t b = 0; b < 4; ++b) {
      bytes[pos + 22 + b] = static_cast<unsigned char>(crc >> (8 * b));
    }
    pos = end;
  }
  // The file is truncated only after the walk, so a bad page marker throws with the encoded file
  // still intact.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

namespace {

void encode(const Clip& clip, const std::string& path, float gain) {
  const bool ogg = clip.format == Format::Ogg;
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = static_cast<int>(clip.channels.size());
  info.format = ogg ? (SF_FORMAT_OGG | SF_FORMAT_VORBIS) : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) {
    throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
  }
  if (ogg) {
    double quality = 0.4;
    sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
  }
  // The first channel sets the frame count, so the others must be at least as long. In stereo, the
  // right sample of frame 3 lands at index 7.
  const std::size_t frames = clip.channels.front().size();
  std::vector<float> interleaved(frames * clip.channels.size());
  for (std::size_t i = 0; i < frames; ++i) {
    for (std::size_t c = 0; c < clip.channels.size(); ++c) {
      interleaved[i * clip.channels.size() + c] = gain * clip.channels[c][i];
    }
  }
  const auto written = sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(frames));
  // Closing before the count is tested releases the handle on the failing path too.
  sf_close(file);
  if (written != static_cast<sf_count_t>(frames)) {
    throw std::runtime_error("short write to " + path);
  }
}

float decodedPeak(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) {
    throw std::runtime_error("cannot read back " + path);
  }
  std::vector<float> block(4096 * static_cast<std::size_t>(info.channels));
  float p = 0.0f;
  sf_count_t got = 0;
  while ((got = sf_readf_float(file, block.data(), 4096)) > 0) {
    // The last block is usually short, so only the samples just read are scanned.
    for (std::size_t i = 0; i < static_cast<std::size_t>(got * info.channels); ++i) {
      p = std::max(p, std::abs(block[i]));
    }
  }
  sf_close(file);
  return p;
}

}  // namespace

void writeClip(const Clip& clip, const std::string& dir) {
  if (clip.format == Format::Wav) {
    encode(clip, dir + "/" + clip.name + ".wav", 1.0f);
    return;
  }
  // Lossy coding can push peaks past what went in; turn down and encode again until
  // the decoded file has headroom.
  const std::string path = dir + "/" + clip.name + ".ogg";
  float gain = 1.0f;
  for (int attempt = 0; attempt < 4; ++attempt) {
    encode(clip, path, gain);
    const float p = decodedPeak(path);
    if (p <= kDecodedCeiling) {
      break;
    }
    // The correction builds on the gain already applied, because encode starts from the untouched
    // clip each time. A first decoded peak of 1.0 gives 0.98 * 0.93, about 0.911.
    gain *= 0.98f * static_cast<float>(kDecodedCeiling) / p;
  }
  // Must follow the loop, since every encode rewrites the file with a new serial.
  pinOggSerial(path);
}

}  // namespace sg
