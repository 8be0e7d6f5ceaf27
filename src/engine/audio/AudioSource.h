#pragma once
// Plays clips for its entity: one main clip (music, a looping hum) plus any number of
// overlapping one-shots (footsteps, strums). All sounds are non-positional.
#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource final : public Component {
  RIFFRUN_COMPONENT(AudioSource)
 public:
  const Asset<AudioClip>& clip() const { return clip_; }
  /// Replacing the clip stops the main clip; Play starts the new one.
  void SetClip(Asset<AudioClip> clip);
  /// 0 to 1; applies at once to everything this source is playing.
  float volume() const { return volume_; }
  void SetVolume(float volume);
  /// Playback speed and pitch together: 0.5 plays at half speed, an octave lower. 0 to 10.
  float pitch() const { return pitch_; }
  void SetPitch(float pitch);
  /// Applies to the main clip only; one-shots never loop.
  bool loop() const { return loop_; }
  void SetLoop(bool loop);
  /// Silences without stopping: clocks keep running.
  bool mute() const { return mute_; }
  void SetMute(bool mute);
  /// Plays the clip whenever the source becomes enabled.
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool playOnAwake) { playOnAwake_ = playOnAwake; }
  /// Music follows the music volume, every other source the effects volume; applies to what
  /// starts next.
  bool music() const { return music_; }
  void SetMusic(bool music) { music_ = music; }

  /// Plays the clip from its start (restarting it if it was playing); one-shots go on.
  void Play();
  /// Stops the main clip and every one-shot.
  void Stop();
  /// Holds the main clip and the one-shots where they are; UnPause resumes them.
  void Pause();
  void UnPause();
  /// Plays `clip` once over whatever this source is playing, at volume × `volumeScale`.
  void PlayOneShot(const Asset<AudioClip>& clip, float volumeScale = 1);
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);

  /// The main clip is playing (not paused, not ended).
  bool isPlaying() const;
  /// Seconds into the main clip; 0 when it is not playing.
  double time() const;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct OneShot {
    VoiceId voice;
    float volumeScale;
  };
  AudioSystem* System(const char* action);
  /// Calls `fn` with the main voice (scale 1) and each one-shot with its volume scale.
  void ForEachVoice(const std::function<void(AudioSystem&, VoiceId, float)>& fn);
  float Gain() const { return mute_ ? 0.0f : volume_; }
  AudioGroup Group() const { return music_ ? AudioGroup::Music : AudioGroup::Effects; }

  Asset<AudioClip> clip_;
  float volume_ = 1;
  float pitch_ = 1;
  bool loop_ = false;
  bool playOnAwake_ = true;
  bool mute_ = false;
  bool music_ = false;
  VoiceId main_ = 0;
  std::vector<OneShot> oneShots_;
  bool warnedNoSystem_ = false;
};

}  // namespace engine
