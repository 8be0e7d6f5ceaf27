#pragma once
// Mixes every playing clip through OpenAL. The game clock, not the device, decides when a sound
// has ended, so a run without a sound card (or a headless test) behaves exactly like one with.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"

namespace engine {

enum class AudioBackend {
  Device,    ///< the default output device; falls back to None when there is none
  Loopback,  ///< mixes only when RenderSamples is called (tests, benchmarks, capture)
  None,      ///< no device: playback state still follows the clock
};

/// The player's two volume controls: every sound is one or the other.
enum class AudioGroup { Effects, Music };

/// One clip playing (or paused) on the mixer. 0 is no voice.
using VoiceId = std::uint64_t;

class AudioSystem final : public System {
 public:
  /// Voices playing at once, across every backend; past it the oldest one-shot is cut.
  static constexpr int kMaxVoices = 64;
  /// Pitch range; 0 holds a sound still.
  static constexpr float kMaxPitch = 10.0f;
  /// Output rate of the loopback backend.
  static constexpr int kLoopbackRate = 48000;

  AudioSystem(World& world, AudioBackend backend);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  /// The backend in use: None after a failed open or a lost device.
  AudioBackend backend() const { return backend_; }
  /// Output rate in Hz; 0 without a device.
  int sampleRate() const;

  /// Master volume over every sound, 0 to 1.
  float volume() const { return volume_; }
  void SetVolume(float volume);
  /// The volume of one group, 0 to 1, over its voices' own gains.
  float groupVolume(AudioGroup group) const { return groupVolumes_[static_cast<int>(group)]; }
  void SetGroupVolume(AudioGroup group, float volume);
  /// Silences everything without touching the volumes (the window lost the focus).
  void SetMuted(bool muted);
  bool muted() const { return muted_; }

  /// Loopback only: mixes the next `frames` frames as interleaved stereo floats at
  /// sampleRate(). Empty for the other backends.
  std::vector<float> RenderSamples(int frames);

  /// Advances every voice by this frame's unscaled time and ends those whose clip ran out.
  void BeginFrame() override;

  // ---- Voices (AudioSource drives these; other engine code may too) --------------------------
  enum class VoiceKind {
    Main,     ///< a source's own clip: never cut to make room
    OneShot,  ///< may be cut, oldest first, when all voices are busy
  };
  struct VoiceSettings {
    float gain = 1;  ///< 0 to 1
    float pitch = 1; ///< playback speed; 0.5 is half speed, an octave lower
    bool loop = false;
    VoiceKind kind = VoiceKind::Main;
    AudioGroup group = AudioGroup::Effects;
  };
  /// Plays `clip` from its start; 0 when no voice could be had (the log says why).
  VoiceId Play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings);
  /// Unknown or finished voices are ignored by every call below.
  void Stop(VoiceId id);
  void SetPaused(VoiceId id, bool paused);
  void SetGain(VoiceId id, float gain);
  void SetPitch(VoiceId id, float pitch);
  void SetLoop(VoiceId id, bool loop);
  /// Playing and not paused.
  bool IsPlaying(VoiceId id) const;
  /// Exists, playing or paused.
  bool IsAlive(VoiceId id) const;
  /// Position in the clip in seconds; 0 for no voice.
  double Time(VoiceId id) const;
  int activeVoices() const { return static_cast<int>(voices_.size()); }

 private:
  struct Mixer;
  struct Voice {
    VoiceId id = 0;
    std::shared_ptr<const AudioClip> clip;
    VoiceSettings settings;
    bool paused = false;
    double position = 0;  // seconds into the clip
    std::uint32_t source = 0;  // the mixer's source, 0 without one
  };

  Voice* Find(VoiceId id);
  const Voice* Find(VoiceId id) const;
  void End(Voice& voice);
  bool MakeRoom();
  void OpenDevice();
  void OpenLoopback();
  void LoseDevice();
  /// Hands the voice's gain, times its group's volume, to the mixer.
  void ApplyGain(const Voice& voice);
  void ApplyLoop(const Voice& voice);
  void ApplyListenerGain();

  World& world_;
  AudioBackend backend_ = AudioBackend::None;
  std::unique_ptr<Mixer> mixer_;
  float volume_ = 1;
  float groupVolumes_[2] = {1, 1};
  bool muted_ = false;
  VoiceId nextId_ = 1;
  std::vector<Voice> voices_;  // in start order
  bool warnedFull_ = false;
};

}  // namespace engine
