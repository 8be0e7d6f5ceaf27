// Without any device, playback state follows the game clock exactly as it would with one.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Signal.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

// Runs sources on a system with no backend, so every end of a sound seen here comes from counting
// game time.
class Silent : public WorldTest {
 protected:
  Silent() : audio(world.AddSystem<AudioSystem>(world, AudioBackend::None)) {}

  // The clip is set after the component was added, so nothing starts by itself and each test calls
  // Play when it wants sound.
  AudioSource& Source(const std::shared_ptr<AudioClip>& clip, const char* name = "Speaker") {
    auto& source = world.CreateEntity(name).AddComponent<AudioSource>();
    source.SetClip(Asset<AudioClip>(clip, "generated"));
    return source;
  }

  AudioSystem& audio;
};

// A clip lasts its length divided by the pitch: one second takes 2 s at 0.5 and 0.5 s at 2.0, and
// the cases look shortly before and after that end. At pitch 0 the position never moves, so the
// clip still counts as playing after 3 s.
TEST_F(Silent, IsPlayingEndsWhenTheClipWouldHaveEnded) {
  struct Case {
    float pitch;
    bool loop;
    double seconds;
    bool playing;
  };
  // A clip of one second.
  const Case cases[] = {
      {1.0f, false, 0.9, true},  {1.0f, false, 1.1, false}, {0.5f, false, 1.9, true},
      {0.5f, false, 2.1, false}, {2.0f, false, 0.45, true}, {2.0f, false, 0.55, false},
      {1.0f, true, 5.5, true},   {0.0f, false, 3.0, true},
  };
  auto clip = tone::Sine(440, 1.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << (c.loop ? " loop " : " ") << c.seconds
                                    << " s");
    AudioSource& source = Source(clip);
    source.SetPitch(c.pitch);
    source.SetLoop(c.loop);
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    StepSeconds(c.seconds);
    EXPECT_EQ(source.isPlaying(), c.playing);
    // Every case gets a source of its own; the step lets the world finish removing the old one
    // first.
    world.Destroy(source.entity());
    Step();
  }
}

TEST_F(Silent, TimeRunsAtPitchSpeedAndWrapsWhenLooping) {
  AudioSource& source = Source(tone::Sine(440, 1.0));
  source.SetPitch(0.5f);
  source.SetLoop(true);
  source.Play();
  StepSeconds(1.0);
  // One second at half speed covers 0.5 s of the clip.
  EXPECT_NEAR(source.time(), 0.5, 1e-4);
  source.SetPitch(1.0f);
  // The new pitch counts from here on only: 0.5 s already played plus 1.0 s at full speed gives
  // 1.5 s.
  StepSeconds(1.0);
  EXPECT_NEAR(source.time(), 0.5, 1e-4);  // 1.5 s into a 1 s loop
  // Dropping the loop lets it run out.
  source.SetLoop(false);
  // The position is 0.5 s, so 0.5 s is left and 0.6 s runs past the end. A finished source reports
  // time 0, not the clip's length.
  StepSeconds(0.6);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_DOUBLE_EQ(source.time(), 0.0);
}

TEST_F(Silent, GamePauseDoesNotHoldTheAudioClock) {
  AudioSource& source = Source(tone::Sine(440, 1.0));
  source.Play();
  // A time scale of 0 freezes the game, yet the 1 s clip must still run out within 1.1 s.
  world.SetTimeScale(0);
  StepSeconds(1.1);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(Silent, PauseHoldsTheClipWhereItIs) {
  AudioSource& source = Source(tone::Sine(440, 1.0));
  source.Play();
  StepSeconds(0.5);
  source.Pause();
  // The pause is longer than the whole clip, so a clock that kept counting would show at once.
  StepSeconds(3.0);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.5, 1e-4);
  source.UnPause();
  // Resumes from 0.5 s: 0.4 s more reaches 0.9 s and still plays, another 0.2 s passes the end.
  StepSeconds(0.4);
  EXPECT_TRUE(source.isPlaying());
  StepSeconds(0.2);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(Silent, PlayRestartsAndOneShotsLeaveTheMainClipAlone) {
  auto clip = tone::Sine(440, 1.0);
  AudioSource& source = Source(clip);
  source.Play();
  StepSeconds(0.8);
  source.PlayOneShot(tone::Sine(660, 0.1));
  // The main clip and the shot each take a voice.
  EXPECT_EQ(audio.activeVoices(), 2);
  source.Play();  // from the start again: another second
  EXPECT_DOUBLE_EQ(source.time(), 0.0);
  // Without the restart the position would be 0.8 + 0.9 = 1.7 s, and the clip would have ended.
  StepSeconds(0.9);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(audio.activeVoices(), 1);  // the short shot ran out on its own
  // Giving the source another clip stops the one that is playing.
  source.SetClip(Asset<AudioClip>(tone::Sine(220, 1.0), "generated"));
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(audio.activeVoices(), 0);
}

TEST_F(Silent, EnablingPlaysOnAwakeAndDisablingStops) {
  AudioSource& source = Source(tone::Sine(440, 1.0));
  EXPECT_FALSE(source.isPlaying());  // the clip came after the source was enabled
  // Switching the source off and on counts as an awake, and by now it has a clip to play.
  source.SetEnabled(false);
  source.SetEnabled(true);
  EXPECT_TRUE(source.isPlaying());
  // Deactivating the entity stops the source just as disabling the component does.
  source.entity().SetActive(false);
  EXPECT_FALSE(source.isPlaying());
  source.SetPlayOnAwake(false);
  source.entity().SetActive(true);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(Silent, PlayWithoutAClipOrWhileDisabledIsReported) {
  auto& bare = world.CreateEntity("Bare").AddComponent<AudioSource>();
  bare.Play();
  EXPECT_TRUE(Logged("Bare: AudioSource has no clip to play"));
  AudioSource& off = Source(tone::Sine(440, 1.0), "Off");
  off.SetEnabled(false);
  off.Play();
  // Passes a valid clip, so being disabled is the only reason left to refuse the shot.
  off.PlayOneShot(off.clip());
  EXPECT_TRUE(Logged("Off: AudioSource.Play on a disabled source is ignored"));
  EXPECT_TRUE(Logged("Off: AudioSource.PlayOneShot on a disabled source is ignored"));
  EXPECT_EQ(audio.activeVoices(), 0);
}

TEST_F(Silent, FullVoicesCutTheOldestOneShotButNeverAMainClip) {
  auto clip = tone::Sine(440, 1.0);
  AudioSource& shots = Source(clip, "Shots");
  std::vector<VoiceId> ids;
  for (int i = 0; i < AudioSystem::kMaxVoices; ++i) {
    ids.push_back(audio.Play(clip, {1, 1, false, AudioSystem::VoiceKind::OneShot}));
  }
  EXPECT_EQ(audio.activeVoices(), AudioSystem::kMaxVoices);
  // Every voice is taken by a one-shot, so the main clip gets the voice of the first one started,
  // and the total stays the same.
  shots.Play();
  EXPECT_TRUE(shots.isPlaying());
  EXPECT_FALSE(audio.IsAlive(ids[0]));
  EXPECT_TRUE(audio.IsAlive(ids[1]));
  EXPECT_EQ(audio.activeVoices(), AudioSystem::kMaxVoices);

  // ids[0] was already cut, so this also calls Stop with the id of a voice that is gone.
  for (VoiceId id : ids) audio.Stop(id);
  std::vector<VoiceId> mains;
  // Counts from 1 because the main clip of `shots` still holds a voice; together they fill all of
  // them.
  for (int i = 1; i < AudioSystem::kMaxVoices; ++i) {
    mains.push_back(audio.Play(clip, {1, 1, true, AudioSystem::VoiceKind::Main}));
  }
  // Only main clips are left and none may be cut, so the new shot is refused with id 0.
  EXPECT_EQ(audio.Play(clip, {1, 1, false, AudioSystem::VoiceKind::OneShot}), 0u);
  EXPECT_EQ(audio.Play(clip, {1, 1, false, AudioSystem::VoiceKind::OneShot}), 0u);
  EXPECT_TRUE(shots.isPlaying());
  int warnings = 0;
  for (const std::string& line : log) warnings += line.find("new sounds are dropped") != std::string::npos;
  // Two shots were refused, but the warning is given once.
  EXPECT_EQ(warnings, 1);
}

// Uses a bare World and its own log sink, and plays twice to show that the message does not
// repeat.
TEST(AudioWithoutSystem, SourcesStaySilentAndSayWhyOnce) {
  World world;
  std::vector<std::string> lines;
  Log::SetQuiet(true);
  Log::SetSink([&](std::string_view line) { lines.emplace_back(line); });
  auto& source = world.CreateEntity("Lonely").AddComponent<AudioSource>();
  source.SetClip(Asset<AudioClip>(tone::Sine(440, 1.0), "generated"));
  source.Play();
  source.Play();
  world.Frame(0.1f);
  // The sink refers to `lines`, which is destroyed before `world`, so it must be removed before
  // either goes.
  Log::SetSink({});
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(lines.size(), 1u);
  // Stops here when nothing was logged, since lines[0] would then be out of range.
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].find("no AudioSystem"), std::string::npos);
}

// OpenAL reads its driver list once per process, so the fallback runs in a fresh one.
TEST(AudioDeviceDeathTest, NoDeviceFallsBackToSilentPlayback) {
  // In this style the child process starts the test program anew instead of going on from a fork
  // of this one.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child exits with 0 only if the backend became None, the source played, and it ended. Its
  // 40 frames of 1/60 s make about 0.67 s, enough for the 0.5 s clip. The message is matched
  // against the child's stderr.
  EXPECT_EXIT(
      {
        setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
        World world;
        auto& audio = world.AddSystem<AudioSystem>(world, AudioBackend::Device);
        auto& source = world.CreateEntity("Speaker").AddComponent<AudioSource>();
        source.SetClip(Asset<AudioClip>(tone::Sine(440, 0.5), "generated"));
        source.Play();
        const bool played = source.isPlaying();
        for (int i = 0; i < 40; ++i) world.Frame(1.0f / 60);
        std::exit(audio.backend() == AudioBackend::None && played && !source.isPlaying() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "no output device could be opened");
}

}  // namespace
