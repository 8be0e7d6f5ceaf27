#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "game/ISceneStateReporter.h"

/// One looped effect and the entity that owns it.
struct AudioLoopData {
  engine::Ref<engine::AudioSource> audioSource;
  /// The owner's instance id in decimal.
  std::string instanceId;
  void Fields(engine::FieldVisitor& v) {
    v("audioSource", audioSource);
    v("instanceId", instanceId);
  }
};

/// The scene-surviving owner of the game's sound: music with per-frame fades, one-shot effects,
/// and at most one looped effect per owning entity.
class AudioManager : public engine::Component, public ISceneStateReporter {
  RIFFRUN_COMPONENT(AudioManager)
 public:
  /// The music volume the volume check last applied; -1 makes the first check apply it.
  float _musicVolume = -1;
  float musicVolume = 1;
  float sfxVolume = 1;
  float _sfxVolume = -1;
  engine::Ref<engine::AudioSource> audioSourceMusic;
  engine::Ref<engine::AudioSource> audioSourceSfx;
  std::vector<AudioLoopData> audioLoops;
  engine::Asset<engine::AudioClip> currentMusic;
  bool loopMusic = true;

  static AudioManager* instance();

  float GetSfxVolume() const { return sfxVolume; }
  void ChangePitchMusic(float pitch);
  void PlaySfx(const engine::Asset<engine::AudioClip>& audioClip);
  void PlaySfx(engine::Entity& parentObject, const engine::Asset<engine::AudioClip>& audioClip, bool loop);
  void PurgeSfx();
  /// Holds every loop where it is (the pause), or lets them go on.
  void PauseLoops(bool paused);
  /// Stops every loop of `parentSfx`, whatever the clip.
  void StopSfx(engine::Entity& parentSfx, const engine::Asset<engine::AudioClip>& audioClip);
  engine::Sequence VolumeFadeUp();
  engine::Sequence VolumeFadeDown();
  engine::Sequence ChangeMusicEffect();
  void CheckVolume();
  void StopMusic();
  void PlayMusic(const engine::Asset<engine::AudioClip>& audioClip, bool loop);
  void PlayMusic(const engine::Asset<engine::AudioClip>& audioClip);
  void RemoveAllLoopSfx();

  void OnStartLoadNewLevel() override { RemoveAllLoopSfx(); }
  void OnLoadNewLevel() override {}

  void OnCreate() override;
  void OnLateUpdate() override { CheckVolume(); }
  void Fields(engine::FieldVisitor& v) override;

 private:
  void ChangeMusic(const engine::Asset<engine::AudioClip>& audioClip, bool loop, bool setSourceLoop);

  bool loopsPaused_ = false;  // a held loop is not over, so PurgeSfx leaves it
};
