// What the loopback device actually mixes: frequencies, levels, overlaps, silences.
#include <gtest/gtest.h>

#include <filesystem>
#include <numbers>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Signal.h"
#include "engine/core/Assets.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

// OpenAL Soft ramps a gain change over one 2048-frame mix; measure after it.
constexpr double kGainGlide = 0.05;

// Plays sources into a loopback device, whose output is pulled with RenderSamples and measured.
// Sound moves on only as far as a test renders it, so the results do not depend on real time.
class Mixer : public WorldTest {
 protected:
  Mixer() : audio(world.AddSystem<AudioSystem>(world, AudioBackend::Loopback)) {}

  // A failed ASSERT here keeps the test body from running; without the loopback backend there
  // would be no output to measure.
  void SetUp() override { ASSERT_EQ(audio.backend(), AudioBackend::Loopback); }

  AudioSource& Source(const std::shared_ptr<AudioClip>& clip) {
    auto& source = world.CreateEntity("Speaker").AddComponent<AudioSource>();
    source.SetClip(Asset<AudioClip>(clip, "generated"));
    return source;
  }
  /// The left channel of the next `seconds` of output (mono clips sound the same on both).
  std::vector<float> Listen(double seconds, double skip = 0) {
    // The skipped part is taken out of `seconds`, not added to it: Listen(0.1, 0.05) renders 4800
    // frames and returns the last 2400.
    const auto frames = static_cast<int>(seconds * tone::kRate);
    const auto skipped = static_cast<std::size_t>(skip * tone::kRate);
    return tone::Channel(audio.RenderSamples(frames), 0, skipped);
  }

  AudioSystem& audio;
};

TEST_F(Mixer, RendersAtTheLoopbackRate) {
  EXPECT_EQ(audio.sampleRate(), tone::kRate);
  // 480 frames of interleaved stereo are 960 samples.
  EXPECT_EQ(audio.RenderSamples(480).size(), 960u);
  // Nothing playing is silence.
  EXPECT_EQ(tone::Rms(Listen(0.05)), 0.0);
}

TEST_F(Mixer, PitchChangesSpeedAndFrequencyTogether) {
  struct Case {
    float pitch;
    double hz;
    double seconds;
  };
  // A 440 Hz tone of 0.2 s.
  const Case cases[] = {{1.0f, 440, 0.2}, {0.5f, 220, 0.4}, {2.0f, 880, 0.1}};
  auto clip = tone::Sine(440, 0.2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitch);
    AudioSource& source = Source(clip);
    source.SetPitch(c.pitch);
    source.Play();
    // Longer than the longest case, so that the end of the sound is always inside the recording.
    const auto out = Listen(0.6);
    // Keeps the first 90 percent of the expected sound. ZeroCrossingHz divides by the whole
    // length, so silence after the tone would pull the result down: 0.1 s of 880 Hz within 0.6 s
    // would read as about 147 Hz.
    const auto steadyEnd = out.begin() + static_cast<long>(c.seconds * 0.9 * tone::kRate);
    const std::vector<float> steady(out.begin(), steadyEnd);
    EXPECT_NEAR(tone::ZeroCrossingHz(steady), c.hz, c.hz * 0.01);
    EXPECT_NEAR(tone::SoundingSeconds(out), c.seconds, 0.005);
    world.Destroy(source.entity());
    Step();
  }
}

TEST_F(Mixer, PitchChangeReachesAPlayingSound) {
  AudioSource& source = Source(tone::Sine(440, 2));
  source.Play();
  EXPECT_NEAR(tone::ZeroCrossingHz(Listen(0.2)), 440, 4.4);
  source.SetPitch(0.5f);
  // Leaves out the first 10 ms, where the old pitch may still be heard.
  EXPECT_NEAR(tone::ZeroCrossingHz(Listen(0.2, 0.01)), 220, 2.2);
}

TEST_F(Mixer, VolumeMuteAndMasterVolumeScaleTheAmplitude) {
  auto clip = tone::Sine(440, 1);
  AudioSource& source = Source(clip);
  source.Play();
  // The reference for the ratios below, so the gain the mixer itself gives a mono clip does not
  // matter.
  const double full = tone::Rms(Listen(0.2));
  // Keeps the divisions below away from a silent reference.
  ASSERT_GT(full, 0.05);

  struct Case {
    float volume;
    bool mute;
    float master;
    double ratio;
  };
  // Source volume and master volume multiply: 0.5 and 0.5 give 0.25. The last case returns to full
  // level, which shows that mute and zero volume lose nothing.
  const Case cases[] = {
      {0.5f, false, 1, 0.5}, {0.25f, false, 1, 0.25}, {0.0f, false, 1, 0.0},
      {1.0f, true, 1, 0.0},  {1.0f, false, 0.5f, 0.5}, {0.5f, false, 0.5f, 0.25},
      {1.0f, false, 1, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.volume << (c.mute ? " muted" : "") << " master " << c.master);
    // Changes apply to the sound already playing, gliding there over the next ~43 ms.
    source.SetVolume(c.volume);
    source.SetMute(c.mute);
    audio.SetVolume(c.master);
    // The reference took 0.2 s and the seven cases take 0.1 s each, 0.9 s of the 1 s clip; further
    // cases need a longer clip.
    EXPECT_NEAR(tone::Rms(Listen(0.1, kGainGlide)) / full, c.ratio, 0.01);
  }
  EXPECT_TRUE(source.isPlaying());
}

TEST_F(Mixer, EachGroupFollowsItsOwnVolumeAndMutingSilencesBoth) {
  auto clip = tone::Sine(440, 1);
  AudioSource& music = Source(clip);
  music.SetMusic(true);
  music.Play();
  const double full = tone::Rms(Listen(0.2));
  ASSERT_GT(full, 0.05);

  struct Case {
    float musicVolume;
    float effectsVolume;
    bool muted;
    double ratio;
  };
  // Only music is playing, so the ratio follows the music volume, and an effects volume of 0.2 on
  // its own leaves it at 1.0. Muting overrides both, and lifting it brings the old level back.
  for (const Case& c : {Case{0.5f, 1, false, 0.5}, Case{1, 0.2f, false, 1.0}, Case{0.3f, 0.2f, false, 0.3},
                        Case{1, 1, true, 0.0}, Case{1, 1, false, 1.0}}) {
    SCOPED_TRACE(testing::Message() << "music " << c.musicVolume << " effects " << c.effectsVolume
                                    << (c.muted ? " muted" : ""));
    audio.SetGroupVolume(AudioGroup::Music, c.musicVolume);
    audio.SetGroupVolume(AudioGroup::Effects, c.effectsVolume);
    audio.SetMuted(c.muted);
    EXPECT_NEAR(tone::Rms(Listen(0.1, kGainGlide)) / full, c.ratio, 0.01);
  }
  // An effect started now plays at the effects volume.
  audio.SetGroupVolume(AudioGroup::Effects, 0.5f);
  music.Stop();
  // This source was not marked as music, so it belongs to the effects. It plays the same clip,
  // which keeps `full` valid as its reference.
  Source(clip).Play();
  EXPECT_NEAR(tone::Rms(Listen(0.1, kGainGlide)) / full, 0.5, 0.01);
}

TEST_F(Mixer, OneShotsOverlapEachOtherAndTheMainClip) {
  auto low = tone::Sine(330, 1);
  auto high = tone::Sine(660, 0.3);
  AudioSource& source = Source(low);
  source.SetLoop(true);
  source.Play();
  // 0.1 s holds exactly 33 cycles of 330 Hz and 66 of 660 Hz, so neither tone leaks into the
  // measurement of the other.
  const double lowAlone = tone::ToneLevel(Listen(0.1), 330);
  ASSERT_GT(lowAlone, 0.05);

  source.PlayOneShot(high);
  const auto one = Listen(0.1);
  const double highOnce = tone::ToneLevel(one, 660);
  EXPECT_GT(highOnce, 0.05);
  // The shot must leave the main clip's level as it was, within 2 percent.
  EXPECT_NEAR(tone::ToneLevel(one, 330), lowAlone, lowAlone * 0.02);

  // A second shot of the same clip adds to the first instead of rewinding it: in phase, the two
  // sum to twice the level.
  auto pair = tone::Sine(660, 0.3);
  // Ends the loop and the first shot too, so only the new pair is measured.
  source.Stop();
  source.PlayOneShot(pair);
  source.PlayOneShot(pair);
  // Had the second call rewound the first, the level would be highOnce, not twice that.
  EXPECT_NEAR(tone::ToneLevel(Listen(0.1), 660), 2 * highOnce, highOnce * 0.04);
  // isPlaying speaks for the main clip only; the two shots are still sounding.
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(Mixer, OneShotVolumeScaleMultipliesTheSourceVolume) {
  auto clip = tone::Sine(660, 1);
  AudioSource& source = Source(clip);
  source.PlayOneShot(clip);
  const double reference = tone::Rms(Listen(0.1));
  source.Stop();
  source.SetVolume(0.5f);
  source.PlayOneShot(clip, 0.5f);
  // The source volume of 0.5 times the shot's scale of 0.5.
  EXPECT_NEAR(tone::Rms(Listen(0.1)) / reference, 0.25, 0.01);
  // A later volume change reaches the shot with its scale kept.
  source.SetVolume(1.0f);
  // The source is back at 1.0 and the scale of 0.5 remains, so half the reference is left.
  EXPECT_NEAR(tone::Rms(Listen(0.1, kGainGlide)) / reference, 0.5, 0.01);
}

TEST_F(Mixer, StopSilencesTheClipAndItsOneShots) {
  AudioSource& source = Source(tone::Sine(440, 2));
  source.Play();
  // Both sounds last 2 s, so neither can have ended by itself when silence is expected.
  source.PlayOneShot(tone::Sine(660, 2));
  ASSERT_GT(tone::Rms(Listen(0.05)), 0.05);
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(audio.activeVoices(), 0);
  // The first 10 ms are left out to give the sound time to die away.
  EXPECT_LT(tone::Rms(Listen(0.1, 0.01)), 1e-5);
  // Play starts again from the beginning.
  source.Play();
  EXPECT_GT(tone::Rms(Listen(0.05)), 0.05);
  // Still 0 although 0.05 s was rendered: time() follows the game's frames, and none has run since
  // Play.
  EXPECT_DOUBLE_EQ(source.time(), 0.0);
}

TEST_F(Mixer, PauseHoldsAndUnPauseResumes) {
  AudioSource& source = Source(tone::Sine(440, 2));
  source.Play();
  ASSERT_GT(tone::Rms(Listen(0.05)), 0.05);
  source.Pause();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_LT(tone::Rms(Listen(0.1, 0.01)), 1e-5);
  source.UnPause();
  EXPECT_TRUE(source.isPlaying());
  // The right frequency shows that the tone itself came back, not just some noise.
  EXPECT_NEAR(tone::ZeroCrossingHz(Listen(0.1, 0.01)), 440, 4.4);
}

TEST_F(Mixer, DestroyingOrDisablingTheSourceStopsItsSounds) {
  auto clip = tone::Sine(440, 2);
  AudioSource& kept = Source(clip);
  AudioSource& destroyed = Source(clip);
  // Each of the two sources has a main clip and a one-shot running, which makes the four voices.
  for (AudioSource* s : {&kept, &destroyed}) {
    s->Play();
    s->PlayOneShot(clip);
  }
  ASSERT_EQ(audio.activeVoices(), 4);
  kept.SetEnabled(false);
  world.Destroy(destroyed.entity());
  // The destroyed entity needs a step of the world before its sounds are counted as gone.
  Step();
  EXPECT_EQ(audio.activeVoices(), 0);
  EXPECT_LT(tone::Rms(Listen(0.1, 0.01)), 1e-5);
}

TEST_F(Mixer, StereoClipsKeepTheirChannels) {
  // Left 440 Hz, right 660 Hz.
  std::vector<float> samples;
  auto left = tone::Sine(440, 0.5);
  auto right = tone::Sine(660, 0.5);
  // Interleaves the two tones, left sample first, as a stereo clip expects.
  for (std::size_t i = 0; i < left->samplesFloat().size(); ++i) {
    samples.push_back(left->samplesFloat()[i]);
    samples.push_back(right->samplesFloat()[i]);
  }
  AudioSource& source = Source(AudioClip::FromSamples("duet", samples, 2, tone::kRate));
  source.Play();
  // Renders directly, because Listen returns the left channel only. A fifth of the rate is 0.2 s,
  // and swapped or mixed channels would miss their frequency.
  const auto out = audio.RenderSamples(tone::kRate / 5);
  EXPECT_NEAR(tone::ZeroCrossingHz(tone::Channel(out, 0)), 440, 4.4);
  EXPECT_NEAR(tone::ZeroCrossingHz(tone::Channel(out, 1)), 660, 6.6);
}

TEST_F(Mixer, AStreamedLoopGoesOnSeamlesslyOverItsLoopPoint) {
  // A file long enough to be streamed, holding whole cycles of 440 Hz so that its end meets its
  // start; played while the game runs, one frame of output per frame.
  const auto folder = std::filesystem::temp_directory_path() / "riffrun_stream_loop";
  std::filesystem::create_directories(folder / "audio");
  const double seconds = AudioClip::kStreamAfterSeconds + 1;
  std::vector<float> samples(static_cast<std::size_t>(seconds * tone::kRate));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = 0.25f * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * i / tone::kRate));
  }
  tone::WriteWav((folder / "audio/long.wav").string(), samples);
  // The Mixer fixture does not look after the asset root, so this test puts it back itself.
  const std::string savedRoot = Assets::Root();
  Assets::SetRoot(folder.string());
  Asset<AudioClip> clip;
  ASSERT_EQ(clip.Assign("audio/long.wav", world), std::nullopt);
  // A clip held whole would loop without any streaming, and the test would say nothing.
  ASSERT_TRUE(clip->streamed());

  auto& source = world.CreateEntity("Speaker").AddComponent<AudioSource>();
  source.SetClip(clip);
  source.SetLoop(true);
  source.Play();
  std::vector<float> around;  // from 0.3 s before the loop point to 0.3 s after
  const int frames = static_cast<int>((seconds + 0.3) * 60);
  for (int i = 0; i < frames; ++i) {
    // Steps and rendering alternate, 1/60 s of output each time, so the game and the sound advance
    // together as they do in play.
    Step();
    const auto part = Listen(1.0 / 60);
    if (i >= static_cast<int>((seconds - 0.3) * 60)) around.insert(around.end(), part.begin(), part.end());
  }
  // About 0.6 s should have been collected; less than 0.5 s would mean that the loop point was not
  // covered on both sides.
  ASSERT_GT(around.size(), static_cast<std::size_t>(0.5 * tone::kRate));
  // No gap: every 10 ms sounds as loud as the whole; no click: no step steeper than a sine of
  // that level makes.
  const double level = tone::Rms(around);
  ASSERT_GT(level, 0.05);
  const std::size_t window = tone::kRate / 100;
  // A window is 480 samples, or 4.4 cycles of 440 Hz. Since that is no whole number, its level
  // varies a little around the total, which the factor of 0.8 allows for. An incomplete window at
  // the end is left out.
  for (std::size_t at = 0; at + window <= around.size(); at += window) {
    const std::vector<float> part(around.begin() + static_cast<long>(at), around.begin() + static_cast<long>(at + window));
    ASSERT_GT(tone::Rms(part), 0.8 * level) << "a gap " << static_cast<double>(at) / tone::kRate << " s in";
  }
  // A sine's peak is its RMS times the square root of 2, and its steepest step per sample is the
  // peak times 2π · 440 / 48000, about 0.058. A peak of 0.25 thus gives steps of up to 0.0144; the
  // check below allows 20 percent more.
  const double steepest = level * std::numbers::sqrt2 * 2 * std::numbers::pi * 440 / tone::kRate;
  float largestStep = 0;
  for (std::size_t i = 1; i < around.size(); ++i) largestStep = std::max(largestStep, std::abs(around[i] - around[i - 1]));
  EXPECT_LT(largestStep, steepest * 1.2);
  EXPECT_NEAR(tone::ZeroCrossingHz(around), 440, 4.4);
  EXPECT_FALSE(clip->decoded());  // never held whole

  Assets::SetRoot(savedRoot);
  std::filesystem::remove_all(folder);
}

}  // namespace
