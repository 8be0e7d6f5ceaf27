/*
 * Plays music through one source and single effects through another, and gives each looping effect
 * a child entity with its own source, tracked in audioLoops by the owner's instance id. Music
 * changes run as sequences that move the volume one step per frame, and a new change stops those
 * in progress. The volume settings are pushed to the two main sources when they differ from the
 * values last applied.
 */
#include "presentation/AudioManager.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Methods.h"
#include "engine/core/World.h"
#include "game/ServiceAccess.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(AudioManager);
RIFFRUN_METHOD(AudioManager, StopMusic);


namespace {
constexpr float kFadeStep = 0.01f;  // volume per frame: a full fade is 100 frames
}

AudioManager* AudioManager::instance() { return service::Registered<AudioManager>("Audio/AudioManager"); }

void AudioManager::OnCreate() {
  CheckVolume();
  // A manager created while another is registered removes its own entity; with none registered it
  // stays.
  if (AudioManager* registered = service::Handle<AudioManager>(world()).get(); registered && registered != this) {
    world().Destroy(entity());
  }
}

void AudioManager::ChangePitchMusic(float pitch) {
  if (AudioSource* music = audioSourceMusic.get()) music->SetPitch(pitch);
}

void AudioManager::PlaySfx(const Asset<AudioClip>& audioClip) {
  if (!audioClip) return;
  if (AudioSource* sfx = audioSourceSfx.get()) sfx->PlayOneShot(audioClip, 1);
}

void AudioManager::PlaySfx(Entity& parentObject, const Asset<AudioClip>& audioClip, bool loop) {
  if (!loop) return PlaySfx(audioClip);
  const std::string owner = std::to_string(parentObject.GetInstanceID());
  // An owner has at most one loop: a second request from the same entity adds nothing, even with
  // another clip.
  const bool registered = std::any_of(audioLoops.begin(), audioLoops.end(),
                                      [&](const AudioLoopData& d) { return d.instanceId == owner; });
  if (!registered) {
    AudioLoopData data;
    data.instanceId = owner;
    Entity& loopEntity =
        world().CreateEntity("Sfx" + (audioClip ? audioClip->name() : std::string()) + "_" + owner);
    auto& source = loopEntity.AddComponent<AudioSource>();
    source.SetVolume(sfxVolume);
    source.SetClip(audioClip);
    source.SetLoop(true);
    source.Play();
    // The loop hangs under the manager and not under its owner, so removing the owner does not end
    // it; StopSfx does.
    loopEntity.SetParent(&entity());
    data.audioSource = source;
    audioLoops.push_back(std::move(data));
  }
  PurgeSfx();
}

void AudioManager::PurgeSfx() {
  // A paused source does not count as playing, so purging now would destroy loops that are due to
  // resume.
  if (loopsPaused_) return;
  std::erase_if(audioLoops, [this](const AudioLoopData& d) {
    AudioSource* source = d.audioSource.get();
    if (!source || source->isPlaying()) return false;
    world().Destroy(source->entity());
    return true;
  });
}

void AudioManager::PauseLoops(bool paused) {
  loopsPaused_ = paused;
  for (const AudioLoopData& loop : audioLoops) {
    if (AudioSource* source = loop.audioSource.get()) paused ? source->Pause() : source->UnPause();
  }
}

// The clip plays no part here: the owner's id alone picks the loop to stop.
void AudioManager::StopSfx(Entity& parentSfx, const Asset<AudioClip>&) {
  const std::string owner = std::to_string(parentSfx.GetInstanceID());
  std::erase_if(audioLoops, [&](const AudioLoopData& d) {
    if (d.instanceId != owner) return false;
    if (AudioSource* source = d.audioSource.get()) {
      source->Stop();
      world().Destroy(source->entity());
    }
    return true;
  });
}

void AudioManager::RemoveAllLoopSfx() {
  if (audioLoops.empty()) return;
  for (const AudioLoopData& d : audioLoops) {
    if (AudioSource* source = d.audioSource.get()) world().Destroy(source->entity());
  }
  // Destruction lands at the end of the frame; the sources are already on their way out.
  std::erase_if(audioLoops, [](const AudioLoopData& d) {
    return !d.audioSource || d.audioSource->isDestroying();
  });
}

// Climbs from silence to musicVolume in steps of kFadeStep, so a setting of 0.5 takes about 50
// frames. The last assignment lands on the exact setting, whatever rounding the steps gathered.
Sequence AudioManager::VolumeFadeUp() {
  AudioSource* music = audioSourceMusic.get();
  if (!music) co_return;
  music->SetVolume(0);
  for (;;) {
    // Fetched again on each pass because the source may have gone during the wait for the next
    // frame.
    music = audioSourceMusic.get();
    if (!music) co_return;
    // A source holds at most 1: a fade aiming above it would climb for ever, and a change of
    // music would never start its new clip.
    if (music->volume() < std::clamp(musicVolume, 0.0f, 1.0f)) {
      music->SetVolume(music->volume() + kFadeStep);
      co_await NextFrame();
    } else {
      music->SetVolume(musicVolume);
      co_return;
    }
  }
}

// Returns without waiting when the source is missing or already silent, so a change of music can
// then go on in the same call.
Sequence AudioManager::VolumeFadeDown() {
  for (;;) {
    AudioSource* music = audioSourceMusic.get();
    if (!music || music->volume() <= 0) co_return;
    music->SetVolume(music->volume() - kFadeStep);
    co_await NextFrame();
  }
}

// The old clip is swapped out only once it is silent. Play comes after the fade up has returned,
// so at a setting of 0.5 the new clip starts about 50 frames after the swap, at that volume.
Sequence AudioManager::ChangeMusicEffect() {
  Log::Info("ChangeMusicEffect");
  co_await VolumeFadeDown();
  if (AudioSource* music = audioSourceMusic.get()) {
    music->Stop();
    music->SetClip(currentMusic);
    music->SetLoop(loopMusic);
  }
  co_await VolumeFadeUp();
  if (AudioSource* music = audioSourceMusic.get()) music->Play();
}

// The underscored fields hold the values last applied. Comparing with them keeps an unchanged
// setting from overwriting the volume of a fade in progress. Loops already running keep the volume
// they started with.
void AudioManager::CheckVolume() {
  if (musicVolume != _musicVolume) {
    _musicVolume = musicVolume;
    if (AudioSource* music = audioSourceMusic.get()) music->SetVolume(musicVolume);
  }
  if (sfxVolume != _sfxVolume) {
    _sfxVolume = sfxVolume;
    if (AudioSource* sfx = audioSourceSfx.get()) sfx->SetVolume(sfxVolume);
  }
}

// This only lowers the volume to zero; the source is not stopped and keeps its clip.
void AudioManager::StopMusic() { StartSequence(VolumeFadeDown()); }

void AudioManager::ChangeMusic(const Asset<AudioClip>& audioClip, bool loop, bool setSourceLoop) {
  AudioSource* music = audioSourceMusic.get();
  // Asking for the clip the source already holds starts nothing anew, so the music carries on
  // without a break.
  if (audioClip && music && music->clip().get() != audioClip.get()) {
    // With setSourceLoop the outgoing clip takes the new loop setting at once; without it, the
    // setting waits in loopMusic until the clips are swapped.
    if (setSourceLoop) music->SetLoop(loop);
    loopMusic = loop;
    // Ends any fade still running, since two of them would pull the volume in different
    // directions.
    StopAllSequences();
    // Set before the change starts: a fade-down that ends at once reads it in this same call.
    currentMusic = audioClip;
    if (music->clip()) {
      StartSequence(ChangeMusicEffect());
    } else {
      // With no clip set there is nothing to fade out. The fade sets the volume to 0 before Play,
      // so the music is heard rising from silence.
      StartSequence(VolumeFadeUp());
      music->SetClip(audioClip);
      music->SetLoop(loop);
      music->Play();
    }
    Log::Info("currentMusic " + audioClip->name());
  }
  CheckVolume();
}

void AudioManager::PlayMusic(const Asset<AudioClip>& audioClip, bool loop) { ChangeMusic(audioClip, loop, true); }

void AudioManager::PlayMusic(const Asset<AudioClip>& audioClip) { ChangeMusic(audioClip, true, false); }

void AudioManager::Fields(FieldVisitor& v) {
  v("_musicVolume", _musicVolume);
  v("musicVolume", musicVolume, FieldRange::Between(0, 1));
  v("sfxVolume", sfxVolume, FieldRange::Between(0, 1));
  v("_sfxVolume", _sfxVolume);
  v("audioSourceMusic", audioSourceMusic);
  v("audioSourceSfx", audioSourceSfx);
  v("audioLoops", audioLoops);
  v("currentMusic", currentMusic);
  v("loopMusic", loopMusic);
}
