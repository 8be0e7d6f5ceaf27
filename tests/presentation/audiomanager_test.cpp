/*
 * Tests the fades, clip changes and sound loops of AudioManager with no audio backend, on a
 * manager wired by hand to two sources of one entity. PlayMusic starts or changes the music and
 * the fade then moves on by a hundredth a frame as the world steps, so tests count frames and read
 * the source's volume and clip. PlaySfx with looping keeps one entry per owner in audioLoops,
 * which StopSfx, PurgeSfx and OnStartLoadNewLevel take away again.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "presentation/AudioManager.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

Asset<AudioClip> Clip(const std::string& name, double seconds) {
  // One channel at 8000 samples a second, so 30 s make 240000 samples; that outlasts the frames a
  // test steps through, and no clip ends by itself.
  const auto frames = static_cast<std::size_t>(seconds * 8000);
  return Asset<AudioClip>(AudioClip::FromSamples(name, std::vector<float>(frames, 0.1f), 1, 8000),
                          "audio/" + name + ".wav");
}

class AudioManagerTest : public WorldTest {
 protected:
  AudioManagerTest() {
    world.AddSystem<AudioSystem>(world, AudioBackend::None);
    Entity& e = world.CreateEntity("AudioManager");
    music = &e.AddComponent<AudioSource>();
    sfx = &e.AddComponent<AudioSource>();
    manager = &e.AddComponent<AudioManager>();
    manager->audioSourceMusic = music;
    manager->audioSourceSfx = sfx;
    manager->CheckVolume();
  }
  /// Frames until the music source's volume stops changing and reaches `target`.
  int FramesUntilVolume(float target, int limit = 400) {
    for (int i = 1; i <= limit; ++i) {
      Step();
      // An exact match, so the fade has to end on the target itself and not just near it; -1 means
      // the limit ran out first.
      if (music->volume() == target) return i;
    }
    return -1;
  }

  AudioSource* music = nullptr;
  AudioSource* sfx = nullptr;
  AudioManager* manager = nullptr;
  Asset<AudioClip> song = Clip("song", 30);
  Asset<AudioClip> other = Clip("other", 30);
};

TEST_F(AudioManagerTest, FirstMusicFadesInOverAHundredFramesWhilePlaying) {
  manager->PlayMusic(song);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_LE(music->volume(), 0.01f);  // from 0, and the fade's first step is taken at once
  EXPECT_TRUE(Logged("currentMusic song"));
  const int frames = FramesUntilVolume(1.0f);
  EXPECT_GE(frames, 100);
  EXPECT_LE(frames, 101);
}

TEST_F(AudioManagerTest, ChangeFadesDownStaysSilentForAFadeUpThenStartsAtFullVolume) {
  manager->PlayMusic(song);
  FramesUntilVolume(1.0f);
  manager->PlayMusic(other);
  EXPECT_TRUE(Logged("ChangeMusicEffect"));
  // The count also caps the wait, so a fade that does not end fails the check below instead of
  // hanging the test.
  int down = 0;
  while (music->isPlaying() && down < 300) {
    Step();
    ++down;
  }
  EXPECT_GE(down, 99);
  EXPECT_LE(down, 101);
  // The new clip is in place as soon as the old one stops, though it starts to play only after the
  // silence.
  EXPECT_EQ(music->clip().get(), other.get());
  int silent = 0;
  while (!music->isPlaying() && silent < 300) {
    Step();
    ++silent;
  }
  EXPECT_GE(silent, 99);
  EXPECT_LE(silent, 102);
  EXPECT_EQ(music->volume(), 1.0f);
}

TEST_F(AudioManagerTest, AVolumeAboveWhatASourceHoldsStillEndsTheFadeAndStartsTheNewClip) {
  // A source's volume tops out at 1, so a fade that waited to read back 1.5 would go on for ever.
  manager->musicVolume = 1.5f;
  manager->PlayMusic(song);
  EXPECT_GT(FramesUntilVolume(1.0f), 0);
  manager->PlayMusic(other);
  int frames = 0;
  while (frames < 400 && !(music->isPlaying() && music->clip().get() == other.get())) {
    Step();
    ++frames;
  }
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(music->clip().get(), other.get());
  EXPECT_EQ(music->volume(), 1.0f);
}

TEST_F(AudioManagerTest, SecondChangeAbandonsTheFirstAndTheNewClipWins) {
  manager->PlayMusic(song);
  FramesUntilVolume(1.0f);
  manager->PlayMusic(other);
  Step(30);
  const float midway = music->volume();
  Asset<AudioClip> third = Clip("third", 30);
  manager->PlayMusic(third);
  EXPECT_NEAR(music->volume(), midway - 0.01f, 1e-4f);  // the new fade-down starts from there
  // Far longer than a whole change of about 200 frames, so a first change still running would have
  // put its own clip in by now.
  Step(400);
  EXPECT_EQ(music->clip().get(), third.get());
  EXPECT_TRUE(music->isPlaying());
}

TEST_F(AudioManagerTest, SameClipOrNoClipChangesNothing) {
  manager->PlayMusic(song, true);
  Step(150);
  manager->PlayMusic(song, false);
  EXPECT_TRUE(music->loop());
  manager->PlayMusic(Asset<AudioClip>());
  EXPECT_EQ(music->clip().get(), song.get());
  EXPECT_EQ(music->volume(), 1.0f);
}

TEST_F(AudioManagerTest, StopMusicThenSameClipStaysSilentAnotherClipChanges) {
  manager->PlayMusic(song);
  Step(150);
  manager->StopMusic();
  Step(150);
  EXPECT_EQ(music->volume(), 0.0f);
  // The stopped song still counts as the current clip, so asking for it again is no change and the
  // music stays silent.
  manager->PlayMusic(song);
  Step(150);
  EXPECT_EQ(music->volume(), 0.0f);
  manager->PlayMusic(other);
  Step(1);
  EXPECT_FALSE(music->isPlaying());  // the fade-down ends at once
  Step(150);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(music->clip().get(), other.get());
}

TEST_F(AudioManagerTest, OneLoopPerOwnerAndStopSfxMatchesTheOwnerAlone) {
  Entity& guy = world.CreateEntity("Guy");
  Entity& bat = world.CreateEntity("Bat");
  manager->PlaySfx(guy, song, true);
  manager->PlaySfx(guy, other, true);  // starts nothing: the Guy already owns a loop
  manager->PlaySfx(bat, other, true);
  ASSERT_EQ(manager->audioLoops.size(), 2u);
  EXPECT_EQ(manager->audioLoops[0].audioSource->clip().get(), song.get());
  EXPECT_EQ(manager->audioLoops[0].audioSource->entity().name(),
            "Sfxsong_" + std::to_string(guy.GetInstanceID()));
  EXPECT_EQ(manager->audioLoops[0].audioSource->entity().parent(), &manager->entity());
  manager->StopSfx(guy, other);  // the clip does not narrow the match
  ASSERT_EQ(manager->audioLoops.size(), 1u);
  EXPECT_EQ(manager->audioLoops[0].instanceId, std::to_string(bat.GetInstanceID()));
  manager->PlaySfx(guy, other, true);
  EXPECT_EQ(manager->audioLoops.size(), 2u);
}

TEST_F(AudioManagerTest, PurgeDropsOnlyFinishedLoopsAndLoopsKeepTheirStartVolume) {
  Entity& a = world.CreateEntity("A");
  Entity& b = world.CreateEntity("B");
  manager->sfxVolume = 0.5f;
  manager->CheckVolume();
  manager->PlaySfx(a, song, true);
  manager->PlaySfx(b, other, true);
  // Set after both loops have started: the shared source takes it over in the next frame, while
  // the loops stay at the 0.5 they began with.
  manager->sfxVolume = 0.2f;
  Step();
  EXPECT_EQ(manager->audioLoops[0].audioSource->volume(), 0.5f);
  EXPECT_EQ(sfx->volume(), 0.2f);
  // Stopping a source leaves its entry in the list until PurgeSfx looks for loops that no longer
  // play.
  manager->audioLoops[0].audioSource->Stop();
  manager->PurgeSfx();
  ASSERT_EQ(manager->audioLoops.size(), 1u);
  EXPECT_EQ(manager->audioLoops[0].instanceId, std::to_string(b.GetInstanceID()));
}

TEST_F(AudioManagerTest, AllLoopsEndAtTheStartOfALevelChangeAndOwnersCanLoopAgain) {
  Entity& guy = world.CreateEntity("Guy");
  manager->PlaySfx(guy, song, true);
  // The list is emptied at once but the loop's source goes with the next step, and the Ref shows
  // that by turning empty.
  Ref<AudioSource> loop = manager->audioLoops[0].audioSource;
  manager->OnStartLoadNewLevel();
  EXPECT_TRUE(manager->audioLoops.empty());
  Step();
  EXPECT_FALSE(loop);
  manager->PlaySfx(guy, song, true);
  EXPECT_EQ(manager->audioLoops.size(), 1u);
}

TEST_F(AudioManagerTest, ASecondManagerDestroysItselfOnceTheInstanceExists) {
  // Asked for first, so that this manager is the registered one by the time the second appears.
  ASSERT_EQ(AudioManager::instance(), manager);
  Ref<Entity> second(world.CreateEntity("Second"));
  second->AddComponent<AudioManager>();
  Step();
  EXPECT_FALSE(second);
}

}  // namespace
