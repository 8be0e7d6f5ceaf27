/*
 * Plays a component's clips by starting voices in the world's AudioSystem and keeping their ids:
 * one main voice for Play and a list for PlayOneShot. The volume, pitch and loop setters store the
 * value and pass it on to voices already started, while later voices take it from the fields.
 * Without an AudioSystem the fields still change but nothing sounds. A disabled source starts no
 * sound, and disabling it stops every voice it tracks.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <functional>

#include "engine/core/Log.h"
#include "engine/core/Methods.h"

namespace engine {

RIFFRUN_REGISTER_COMPONENT(AudioSource);
RIFFRUN_METHOD(AudioSource, Play);
RIFFRUN_METHOD(AudioSource, Stop);
RIFFRUN_METHOD(AudioSource, Pause);
RIFFRUN_METHOD(AudioSource, UnPause);

void AudioSource::Fields(FieldVisitor& v) {
  v("clip", clip_);
  v("volume", volume_);
  v("pitch", pitch_);
  v("loop", loop_);
  v("playOnAwake", playOnAwake_);
  v("mute", mute_);
  v("music", music_);
}

// Play and PlayOneShot look the system up through here and so can warn; the other methods ask the
// world directly and stay quiet.
AudioSystem* AudioSource::System(const char* action) {
  AudioSystem* audio = world().GetSystem<AudioSystem>();
  // One line per source explains a silent game; a line per sound would bury it.
  if (!audio && !warnedNoSystem_) {
    Log::Warning(entity().Path() + ": AudioSource." + action +
                 " found no AudioSystem in the world; sounds are silent");
    warnedNoSystem_ = true;
  }
  return audio;
}

// Runs at each enabling, so a source with playOnAwake_ starts its clip afresh after being disabled
// and enabled again.
void AudioSource::OnEnable() {
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::SetClip(Asset<AudioClip> clip) {
  // Only the main voice stops; one-shots play on, and the new clip waits for a call to Play.
  if (AudioSystem* audio = world().GetSystem<AudioSystem>()) audio->Stop(main_);
  main_ = 0;
  clip_ = std::move(clip);
}

void AudioSource::ForEachVoice(const std::function<void(AudioSystem&, VoiceId, float)>& fn) {
  AudioSystem* audio = world().GetSystem<AudioSystem>();
  if (!audio) return;
  // main_ is passed even when it is 0 or its voice has ended, so what fn calls must accept such
  // ids.
  fn(*audio, main_, 1.0f);
  for (const OneShot& s : oneShots_) fn(*audio, s.voice, s.volumeScale);
}

void AudioSource::SetVolume(float volume) {
  // Written as a test for above zero so that NaN also ends up as 0.
  volume_ = volume > 0 ? std::min(volume, 1.0f) : 0.0f;
  const float gain = Gain();
  ForEachVoice([gain](AudioSystem& a, VoiceId id, float scale) { a.SetGain(id, gain * scale); });
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  // Sets the volume to its present value just to send the voices a gain worked out after mute_
  // changed.
  SetVolume(volume_);
}

void AudioSource::SetPitch(float pitch) {
  pitch_ = pitch > 0 ? std::min(pitch, AudioSystem::kMaxPitch) : 0.0f;
  ForEachVoice([this](AudioSystem& a, VoiceId id, float) { a.SetPitch(id, pitch_); });
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  // Only the main voice can loop; one-shots always start with loop off.
  if (AudioSystem* audio = world().GetSystem<AudioSystem>()) audio->SetLoop(main_, loop_);
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Log::Warning(entity().Path() + ": AudioSource.Play on a disabled source is ignored");
    return;
  }
  if (!clip_) {
    Log::Warning(entity().Path() + ": AudioSource has no clip to play" +
                 (clip_.path().empty() ? "" : " (\"" + clip_.path() + "\" did not load)"));
    return;
  }
  AudioSystem* audio = System("Play");
  if (!audio) return;
  // Stopping the old voice first keeps a source to one main voice, so Play on a sounding source
  // restarts it. One-shots are left alone.
  audio->Stop(main_);
  main_ = audio->Play(clip_.shared(), {Gain(), pitch_, loop_, AudioSystem::VoiceKind::Main, Group()});
}

void AudioSource::Stop() {
  ForEachVoice([](AudioSystem& a, VoiceId id, float) { a.Stop(id); });
  main_ = 0;
  oneShots_.clear();
}

void AudioSource::Pause() {
  ForEachVoice([](AudioSystem& a, VoiceId id, float) { a.SetPaused(id, true); });
}

void AudioSource::UnPause() {
  ForEachVoice([](AudioSystem& a, VoiceId id, float) { a.SetPaused(id, false); });
}

void AudioSource::PlayOneShot(const Asset<AudioClip>& clip, float volumeScale) {
  PlayOneShot(std::shared_ptr<const AudioClip>(clip.shared()), volumeScale);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  if (!isActiveAndEnabled()) {
    Log::Warning(entity().Path() + ": AudioSource.PlayOneShot on a disabled source is ignored");
    return;
  }
  if (!clip) {
    Log::Warning(entity().Path() + ": AudioSource.PlayOneShot was given no clip");
    return;
  }
  AudioSystem* audio = System("PlayOneShot");
  if (!audio) return;
  // Ended one-shots are dropped whenever a new one is about to start, which keeps the list from
  // growing without end.
  std::erase_if(oneShots_, [audio](const OneShot& s) { return !audio->IsAlive(s.voice); });
  // The scale has no upper limit and is stored with the voice so that SetVolume can work the gain
  // out again: a scale of 0.6 at gain 0.5 starts at 0.3 and moves to 0.6 when the gain becomes 1.
  const float scale = std::max(volumeScale, 0.0f);
  const VoiceId id = audio->Play(std::move(clip), {Gain() * scale, pitch_, false,
                                                   AudioSystem::VoiceKind::OneShot, Group()});
  // An id of 0 means that no voice was started, so there is nothing to track.
  if (id) oneShots_.push_back({id, scale});
}

bool AudioSource::isPlaying() const {
  AudioSystem* audio = world().GetSystem<AudioSystem>();
  // Asks about the main voice alone, as time does; a source with only one-shots sounding counts as
  // not playing.
  return audio && audio->IsPlaying(main_);
}

double AudioSource::time() const {
  AudioSystem* audio = world().GetSystem<AudioSystem>();
  return audio ? audio->Time(main_) : 0.0;
}

}  // namespace engine
