/*
 * Checks how audio clips get from files or generated samples into memory: their shape, format and
 * level, the cache that shares them, the moment they are decoded, and the messages for input that
 * cannot be used. Each test points the asset root at a folder and loads clips by paths relative to
 * it. The root and the clip cache are shared by the whole process, so the fixture resets both
 * around every test. The last test loads a scene, which also covers how sources pick up their
 * clips and start playing.
 */
#include <gtest/gtest.h>

#include <sndfile.h>

#include <filesystem>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Assets.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

const std::string kFixtures = std::string(RIFFRUN_TEST_DIR) + "/engine/audio/fixtures";

class AudioFiles : public WorldTest {
 protected:
  // The old root is read in the initialiser list, before the body replaces it.
  AudioFiles() : savedRoot(Assets::Root()) {
    Assets::SetRoot(kFixtures);
    // A clip cached by an earlier test could come back already decoded, and the checks on first
    // load and first decode would then prove nothing.
    AudioClip::ClearCache();
  }
  // Runs even when an ASSERT ends the test early, so the next test never inherits a temporary
  // root.
  ~AudioFiles() override {
    AudioClip::ClearCache();
    Assets::SetRoot(savedRoot);
  }
  std::string savedRoot;
};

struct GoodFile {
  const char* path;
  const char* name;
  int channels;
  int sampleRate;
  AudioClip::SampleFormat format;
  double length;
};

TEST_F(AudioFiles, DecodesWavAndOggWithTheirShape) {
  const GoodFile files[] = {
      {"audio/beep16.wav", "beep16", 1, 8000, AudioClip::SampleFormat::Int16, 0.5},
      {"audio/stereo_float.wav", "stereo_float", 2, 8000, AudioClip::SampleFormat::Float32, 0.25},
      {"audio/tone.ogg", "tone", 1, 16000, AudioClip::SampleFormat::Float32, 0.5},
  };
  for (const GoodFile& f : files) {
    SCOPED_TRACE(f.path);
    std::string error;
    auto clip = AudioClip::Load(f.path, error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->name(), f.name);
    EXPECT_EQ(clip->channels(), f.channels);
    EXPECT_EQ(clip->sampleRate(), f.sampleRate);
    EXPECT_EQ(clip->format(), f.format);
    // The tolerance of 1 ms is 8 frames at 8000 Hz.
    EXPECT_NEAR(clip->length(), f.length, 1e-3);
    // A frame holds one sample per channel: 0.25 s of stereo at 8000 Hz is 2000 frames but 4000
    // samples.
    const std::size_t samples = static_cast<std::size_t>(clip->frames()) * f.channels;
    // Only the vector that matches the format is filled. No mixer has played the clip here, so
    // asking for the samples must be enough to get them.
    if (f.format == AudioClip::SampleFormat::Int16) {
      EXPECT_EQ(clip->samples16().size(), samples);
      EXPECT_TRUE(clip->samplesFloat().empty());
    } else {
      EXPECT_EQ(clip->samplesFloat().size(), samples);
      EXPECT_TRUE(clip->samples16().empty());
    }
  }
}

TEST_F(AudioFiles, SamplesKeepTheLevelTheyWereWrittenAt) {
  // Both fixtures hold sines at half of full scale.
  std::string error;
  auto beep = AudioClip::Load("audio/beep16.wav", error);
  auto stereo = AudioClip::Load("audio/stereo_float.wav", error);
  ASSERT_TRUE(beep && stereo) << error;
  int peak16 = 0;
  for (std::int16_t s : beep->samples16()) peak16 = std::max(peak16, std::abs(int{s}));
  // Half of the 16-bit full scale of 32768, give or take about one percent.
  EXPECT_NEAR(peak16, 16384, 200);
  float peakRight = 0;
  // Samples are interleaved, so the odd indices are the right channel.
  for (std::size_t i = 1; i < stereo->samplesFloat().size(); i += 2) {
    peakRight = std::max(peakRight, std::abs(stereo->samplesFloat()[i]));
  }
  EXPECT_NEAR(peakRight, 0.5f, 0.01f);
}

TEST_F(AudioFiles, DecodesOnceAndSharesTheClip) {
  const std::string temp = std::filesystem::temp_directory_path() / "riffrun_audio_cache";
  std::filesystem::create_directories(temp + "/audio");
  // Overwriting lets the test run again after an aborted run left its copy behind.
  std::filesystem::copy_file(kFixtures + "/audio/beep16.wav", temp + "/audio/gone.wav",
                             std::filesystem::copy_options::overwrite_existing);
  Assets::SetRoot(temp);
  std::string error;
  auto first = AudioClip::Load("audio/gone.wav", error);
  ASSERT_NE(first, nullptr) << error;
  // With the file deleted, only the cache can still answer.
  std::filesystem::remove_all(temp);
  auto second = AudioClip::Load("audio/gone.wav", error);
  // Compares the pointers: it must be the same clip object, not an equal one.
  EXPECT_EQ(first, second);

  Asset<AudioClip> asset;
  // Assign returns the error, if there is one. With the file gone, it can only succeed through the
  // same cache that Load uses.
  EXPECT_EQ(asset.Assign("audio/gone.wav", world), std::nullopt);
  EXPECT_EQ(asset.shared(), first);
}

// An Ogg Vorbis file's shape is read from its first and last pages, not through libsndfile:
// every one the game ships must come out as libsndfile sees it, or its samples would not decode.
TEST_F(AudioFiles, OggFilesHaveTheShapeLibsndfileReads) {
  std::vector<std::filesystem::path> files = {std::filesystem::path(kFixtures) / "audio/tone.ogg"};
  for (const auto& entry : std::filesystem::directory_iterator(std::string(RIFFRUN_ASSET_DIR) + "/audio")) {
    if (entry.path().extension() == ".ogg") files.push_back(entry.path());
  }
  // Guards against a wrong or empty asset folder: with tone.ogg alone the loop below would pass
  // without testing a single shipped file.
  ASSERT_GT(files.size(), 5u);
  for (const auto& file : files) {
    SCOPED_TRACE(file.string());
    // libsndfile wants the format field zeroed before it opens a file for reading.
    SF_INFO info{};
    SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
    ASSERT_NE(sf, nullptr);
    sf_close(sf);
    // Load takes a path below the root, so the root becomes the folder above "audio": for
    // /x/audio/a.ogg it is /x, and the clip is audio/a.ogg.
    Assets::SetRoot(file.parent_path().parent_path().string());
    std::string error;
    auto clip = AudioClip::Load("audio/" + file.filename().string(), error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->channels(), info.channels);
    EXPECT_EQ(clip->sampleRate(), info.samplerate);
    EXPECT_EQ(clip->frames(), info.frames);
    EXPECT_EQ(clip->format(), AudioClip::SampleFormat::Float32);
  }
}

TEST_F(AudioFiles, NothingIsDecodedBeforeAMixerPlaysIt) {
  std::string error;
  auto beep = AudioClip::Load("audio/beep16.wav", error);
  ASSERT_NE(beep, nullptr) << error;
  EXPECT_FALSE(beep->decoded());  // loading read the header only
  // Without a device the clock still runs the 0.5 s clip out, and nothing is decoded.
  auto& silent = world.AddSystem<AudioSystem>(world, AudioBackend::None);
  const VoiceId id = silent.Play(beep, {});
  // 0.4 s is inside the 0.5 s clip; the next step brings the total to 0.6 s, past its end.
  StepSeconds(0.4);
  EXPECT_TRUE(silent.IsPlaying(id));
  StepSeconds(0.2);
  EXPECT_FALSE(silent.IsPlaying(id));
  EXPECT_FALSE(beep->decoded());
  // A mixer decodes it at its first play.
  World other;
  // The same clip object goes to a second world, so the decoding seen below is caused by this
  // mixer alone.
  auto& mixer = other.AddSystem<AudioSystem>(other, AudioBackend::Loopback);
  ASSERT_EQ(mixer.backend(), AudioBackend::Loopback);
  // Play returns 0 when no voice was started.
  EXPECT_NE(mixer.Play(beep, {}), 0u);
  EXPECT_TRUE(beep->decoded());
  EXPECT_EQ(beep->samples16().size(), static_cast<std::size_t>(beep->frames()));
}

TEST_F(AudioFiles, UnreadableFilesNameTheFileAndTheFault) {
  const std::pair<const char*, const char*> cases[] = {
      {"audio/missing.wav", "file not found"},
      {"audio/broken.wav", "not a readable WAV or Ogg Vorbis file"},
      {"audio/quad.wav", "4 channels; only mono and stereo"},
  };
  // The message must hold the full path under the current root, not just the relative one passed
  // in, as well as the fault.
  for (const auto& [path, fault] : cases) {
    SCOPED_TRACE(path);
    std::string error;
    EXPECT_EQ(AudioClip::Load(path, error), nullptr);
    EXPECT_NE(error.find(Assets::Path(path)), std::string::npos) << error;
    EXPECT_NE(error.find(fault), std::string::npos) << error;
  }
}

TEST_F(AudioFiles, GeneratedSamplesMustBeMonoOrStereo) {
  // Three samples do not divide into whole stereo frames.
  EXPECT_EQ(AudioClip::FromSamples("odd", {0.1f, 0.2f, 0.3f}, 2, 8000), nullptr);
  EXPECT_EQ(AudioClip::FromSamples("empty", {}, 1, 8000), nullptr);
  EXPECT_EQ(AudioClip::FromSamples("rate", {0.1f}, 1, 0), nullptr);
  EXPECT_TRUE(Logged("audio clip \"odd\""));
  auto ok = AudioClip::FromSamples("ok", {0.1f, 0.2f, 0.3f, 0.4f}, 2, 8000);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->frames(), 2);
  // Four stereo samples make two frames, so the length is 2 / 8000 s, or 0.25 ms.
  EXPECT_DOUBLE_EQ(ok->length(), 2.0 / 8000);
}

TEST_F(AudioFiles, SceneFilesSetTheSourceAndReportABadClipByField) {
  // Added before the scene loads, because a source that starts on awake needs a system to play
  // through.
  world.AddSystem<AudioSystem>(world, AudioBackend::None);
  ASSERT_TRUE(world.LoadScene("Jukebox"));
  auto* music = world.FindByPath("Music")->GetComponent<AudioSource>();
  auto* door = world.FindByPath("Door")->GetComponent<AudioSource>();
  auto* broken = world.FindByPath("Broken")->GetComponent<AudioSource>();
  ASSERT_TRUE(music && door && broken);

  EXPECT_TRUE(music->isPlaying());  // played on awake
  EXPECT_TRUE(music->loop());
  EXPECT_FLOAT_EQ(music->volume(), 0.8f);
  EXPECT_FALSE(door->isPlaying());
  EXPECT_FLOAT_EQ(door->pitch(), 0.5f);
  EXPECT_FALSE(broken->isPlaying());
  bool reported = false;
  for (const std::string& line : log) {
    // The field name and the full path must stand in the same line; two separate messages would
    // not count.
    reported |= line.find("clip") != std::string::npos &&
                line.find(Assets::Path("audio/missing.wav")) != std::string::npos;
  }
  EXPECT_TRUE(reported);

  // The 0.5 s beep at half speed lasts a second.
  door->Play();
  // 0.9 s is short of the one second, and the further 0.2 s passes it.
  StepSeconds(0.9);
  EXPECT_TRUE(door->isPlaying());
  StepSeconds(0.2);
  EXPECT_FALSE(door->isPlaying());
  EXPECT_TRUE(music->isPlaying());
}

}  // namespace
