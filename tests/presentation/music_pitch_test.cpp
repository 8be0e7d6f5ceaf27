#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Signal.h"
#include "presentation/AudioManager.h"
#include "support/WorldFixture.h"

using namespace engine;

// What the game-over screen does to the music, heard through a real mixer.
TEST_F(WorldTest, MusicAtPitchHalfSoundsAnOctaveLower) {
  auto& audio = world.AddSystem<AudioSystem>(world, AudioBackend::Loopback);
  ASSERT_EQ(audio.backend(), AudioBackend::Loopback);
  Entity& e = world.CreateEntity("AudioManager");
  auto& music = world.CreateEntity("Music", &e).AddComponent<AudioSource>();
  auto& sfx = world.CreateEntity("Sfx", &e).AddComponent<AudioSource>();
  auto& manager = e.AddComponent<AudioManager>();
  manager.audioSourceMusic = music;
  manager.audioSourceSfx = sfx;

  manager.PlayMusic(Asset<AudioClip>(tone::Sine(300, 30), "audio/song.ogg"));
  Step(110);  // past the fade-in
  audio.RenderSamples(4800);  // let the mixer settle on the final gain
  const double normal = tone::ZeroCrossingHz(tone::Channel(audio.RenderSamples(9600), 0));
  manager.ChangePitchMusic(0.5f);
  audio.RenderSamples(4800);
  const double slowed = tone::ZeroCrossingHz(tone::Channel(audio.RenderSamples(9600), 0));
  EXPECT_NEAR(normal, 300, 3);
  EXPECT_NEAR(slowed, normal / 2, 2);
}
