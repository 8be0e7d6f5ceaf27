/*
 * Keeps a list of voices whose positions follow the world's unscaled clock, and mirrors each onto
 * an OpenAL source while a device is open. Play makes room, stores the voice and has the Mixer
 * attach a source; BeginFrame then refills streamed sources, advances the unpaused voices and
 * drops those past their clip's end. A voice with source 0 is silent but otherwise behaves the
 * same, since the setters still change its stored settings. End hands a source back to the Mixer's
 * pool, and voices must be ended before the Mixer is destroyed, because it deletes pooled sources
 * only.
 */
#include "engine/audio/AudioSystem.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

// NaN and out-of-range settings from game code become the nearest sane value.
float ClampUnit(float v) { return v > 0 ? std::min(v, 1.0f) : 0.0f; }
// NaN fails the comparison and becomes 0, so the voice's position stops advancing; 12 becomes 10.
float ClampPitch(float v) { return v > 0 ? std::min(v, AudioSystem::kMaxPitch) : 0.0f; }

std::string ClipLabel(const AudioClip& clip) { return "audio clip \"" + clip.name() + "\""; }

}  // namespace

// Everything OpenAL: present only while a device is open.
struct AudioSystem::Mixer {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
  bool canDetectDisconnect = false;
  bool hasFloatBuffers = false;
  bool hasDirectChannels = false;
  // Idle sources kept for reuse; one that a voice is using is not listed here.
  std::vector<ALuint> freeSources;
  // Sources created so far, idle or in use; it never goes down, as sources live until the mixer
  // does.
  int sourceCount = 0;
  bool warnedNoSources = false;
  struct Buffer {
    std::weak_ptr<const AudioClip> clip;
    ALuint id = 0;
  };
  // Keyed by the clip's address, which a later clip may reuse, so the weak pointer beside the id
  // tells whether the entry still belongs to a living clip.
  std::map<const AudioClip*, Buffer> buffers;
  // Long clips play from a few small buffers, refilled as the source finishes each.
  static constexpr int kStreamBuffers = 4;
  // At 48000 Hz one piece lasts about 0.17 s, so four queued pieces cover about 0.68 s between
  // calls to Feed at normal pitch.
  static constexpr std::int64_t kStreamFrames = 8192;
  struct Stream {
    std::unique_ptr<AudioStream> reader;
    ALuint buffers[kStreamBuffers] = {};
    ALenum format = 0;
    int rate = 0;
    int channels = 1;
    // Scratch space for one piece: 8192 samples for mono, 16384 for stereo.
    std::vector<std::int16_t> piece;
    bool ended = false;  // read to the end of a clip that does not loop
  };
  std::map<ALuint, Stream> streams;  // by source

  Mixer() = default;
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Sources go before buffers, because OpenAL refuses to delete a buffer that a source still
  // holds. The context must stop being current before it is destroyed, and the device can close
  // only once its context is gone.
  ~Mixer() {
    if (context) {
      Use();
      for (ALuint s : freeSources) alDeleteSources(1, &s);
      for (auto& [clip, buffer] : buffers) alDeleteBuffers(1, &buffer.id);
      for (auto& [source, stream] : streams) alDeleteBuffers(kStreamBuffers, stream.buffers);
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
  }

  // Two worlds may each have a mixer; OpenAL works on whichever context is current.
  void Use() const {
    if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
  }

  /// Makes the mixing context on `device` current; false when the device refuses it.
  bool CreateContext(const ALCint* attributes) {
    // On failure the members stay set, and the destructor releases whatever was created.
    context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) return false;
    canDetectDisconnect = alcIsExtensionPresent(device, "ALC_EXT_disconnect") == ALC_TRUE;
    // The AL queries need a current context, so they come after alcMakeContextCurrent.
    hasFloatBuffers = alIsExtensionPresent("AL_EXT_float32") == AL_TRUE;
    hasDirectChannels = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
    alDistanceModel(AL_NONE);
    return true;
  }

  bool Connected() const {
    // Without the extension a lost device cannot be noticed, so it counts as connected.
    if (!canDetectDisconnect) return true;
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
    return connected != ALC_FALSE;
  }

  /// The clip's buffer, uploaded at its first play; 0 when OpenAL refuses it.
  ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    if (auto it = buffers.find(clip.get()); it != buffers.end()) {
      // An expired entry under this address belonged to an earlier clip; returning its id would
      // play the wrong samples.
      if (!it->second.clip.expired()) return it->second.id;
      alDeleteBuffers(1, &it->second.id);
      buffers.erase(it);
    }
    // Clips made at run time come and go; drop the buffers of those no voice can play again.
    std::erase_if(buffers, [](auto& entry) {
      if (!entry.second.clip.expired()) return false;
      alDeleteBuffers(1, &entry.second.id);
      return true;
    });

    const bool stereo = clip->channels() == 2;
    ALenum format = 0;
    const void* data = nullptr;
    std::size_t bytes = 0;
    if (clip->format() == AudioClip::SampleFormat::Int16) {
      format = stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
      data = clip->samples16().data();
      bytes = clip->samples16().size() * sizeof(std::int16_t);
    } else {
      if (!hasFloatBuffers) {
        Log::Error(ClipLabel(*clip) + ": this OpenAL has no float sample support; clip is silent");
        return 0;
      }
      format = stereo ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32;
      data = clip->samplesFloat().data();
      bytes = clip->samplesFloat().size() * sizeof(float);
    }
    // Clears any older error, so that the check below reports on this upload alone.
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    alBufferData(id, format, data, static_cast<ALsizei>(bytes), clip->sampleRate());
    if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
      Log::Error(ClipLabel(*clip) + ": OpenAL rejected the samples (" +
                 std::to_string(clip->frames()) + " frames at " +
                 std::to_string(clip->sampleRate()) + " Hz, error " + std::to_string(error) +
                 "); clip is silent");
      // The id is still 0 if alGenBuffers was what failed, so it is tested before deletion.
      if (alIsBuffer(id)) alDeleteBuffers(1, &id);
      return 0;
    }
    buffers[clip.get()] = {clip, id};
    return id;
  }

  /// A source from the pool; 0 when OpenAL has no more.
  ALuint AcquireSource() {
    // A reused source keeps the placement set at its creation; Play sets gain, pitch and looping
    // afresh for each voice.
    if (!freeSources.empty()) {
      const ALuint s = freeSources.back();
      freeSources.pop_back();
      return s;
    }
    if (sourceCount >= kMaxVoices) return 0;
    alGetError();
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) {
      if (!warnedNoSources) {
        Log::Warning("audio: OpenAL has no more sources after " + std::to_string(sourceCount) +
                     "; further sounds are silent until others end");
        warnedNoSources = true;
      }
      return 0;
    }
    ++sourceCount;
    // Pins the source to the listener with no distance falloff, so only the gains decide how loud
    // it is.
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s, AL_POSITION, 0, 0, 0);
    alSourcef(s, AL_ROLLOFF_FACTOR, 0);
    if (hasDirectChannels) alSourcei(s, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    return s;
  }

  // The source must stop before its buffer can be changed. Setting the buffer to 0 also empties a
  // stream's queue, without which the stream's buffers could not be deleted.
  void ReleaseSource(ALuint s) {
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, 0);
    if (auto it = streams.find(s); it != streams.end()) {
      alDeleteBuffers(kStreamBuffers, it->second.buffers);
      streams.erase(it);
    }
    freeSources.push_back(s);
  }

  /// A source holding `clip` (whole, or the first pieces of a streamed one), ready to play; 0
  /// when the clip cannot be played.
  ALuint Attach(const std::shared_ptr<const AudioClip>& clip, bool loop) {
    if (clip->streamed()) {
      const ALuint s = AcquireSource();
      // If the file cannot be opened, the source goes back to the pool at once instead of being
      // lost to later sounds.
      if (s && !StartStream(s, *clip, loop)) {
        ReleaseSource(s);
        return 0;
      }
      return s;
    }
    const ALuint buffer = BufferFor(clip);
    // The buffer comes first, so a clip that OpenAL rejects takes no source.
    const ALuint s = buffer ? AcquireSource() : 0;
    if (s) alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
    return s;
  }

  bool StartStream(ALuint source, const AudioClip& clip, bool loop) {
    std::string error;
    auto reader = AudioStream::Open(clip, error);
    if (!reader) {
      Log::Error(error + "; clip is silent");
      return false;
    }
    // This makes a fresh entry, with ended false, because ReleaseSource erased the one from the
    // source's previous use.
    Stream& s = streams[source];
    s.reader = std::move(reader);
    s.format = clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    s.rate = clip.sampleRate();
    s.channels = clip.channels();
    s.piece.resize(static_cast<std::size_t>(kStreamFrames * clip.channels()));
    alGenBuffers(kStreamBuffers, s.buffers);
    for (ALuint b : s.buffers) {
      // A short clip leaves some buffers unqueued: 20000 frames without looping fill pieces of
      // 8192, 8192 and 3616, and the fourth call returns false.
      if (!Fill(s, b, loop)) break;
      alSourceQueueBuffers(source, 1, &b);
    }
    return true;
  }

  // Reads the next piece into the buffer; false means there is nothing to queue. A short read
  // marks the end but is still uploaded, while a clip of exactly 16384 frames ends on a third read
  // of 0 frames.
  static bool Fill(Stream& s, ALuint buffer, bool loop) {
    if (s.ended) return false;
    const std::int64_t frames = s.reader->Read(s.piece.data(), kStreamFrames, loop);
    s.ended = frames < kStreamFrames;
    if (frames == 0) return false;
    // The size is in bytes, two per 16-bit sample: 3616 stereo frames make 14464.
    alBufferData(buffer, s.format, s.piece.data(), static_cast<ALsizei>(frames * s.channels * 2), s.rate);
    return true;
  }

  /// Refills the pieces a streaming source has played, and restarts it after a stall.
  void Feed(ALuint source, bool loop, bool paused) {
    auto it = streams.find(source);
    // Sources that play a whole buffer have no stream entry and need no refill.
    if (it == streams.end()) return;
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed) {
      ALuint b = 0;
      alSourceUnqueueBuffers(source, 1, &b);
      // At the end of the clip the buffer stays out of the queue, but the stream still owns it
      // until ReleaseSource deletes it.
      if (Fill(it->second, b, loop)) alSourceQueueBuffers(source, 1, &b);
    }
    ALint state = 0, queued = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    // A source that ran through its queue before the refill stops by itself and needs a new play
    // call. With nothing queued the clip is over, and a paused voice waits for SetPaused.
    if (!paused && state == AL_STOPPED && queued > 0) alSourcePlay(source);
  }
};

// backend_ stays None unless an open function gets all the way through, so a failed open leaves a
// system that runs on the clock alone.
AudioSystem::AudioSystem(World& world, AudioBackend backend) : world_(world) {
  switch (backend) {
    case AudioBackend::Device: OpenDevice(); break;
    case AudioBackend::Loopback: OpenLoopback(); break;
    case AudioBackend::None: break;
  }
}

AudioSystem::~AudioSystem() {
  if (mixer_) {
    mixer_->Use();
    // Puts every source back into the pool, from which the Mixer's destructor deletes them.
    for (Voice& v : voices_) End(v);
  }
}

void AudioSystem::OpenDevice() {
  auto mixer = std::make_unique<Mixer>();
  mixer->device = alcOpenDevice(nullptr);
  if (!mixer->device) {
    Log::Warning("audio: no output device could be opened; the game runs without sound");
    return;
  }
  // Mono clips sound from the centre, stereo clips straight to left and right: a 2D mix.
  const ALCint attributes[] = {ALC_HRTF_SOFT, ALC_FALSE, 0};
  if (!mixer->CreateContext(attributes)) {
    Log::Warning("audio: the output device refused a mixing context; the game runs without sound");
    return;
  }
  // Stored only once the context works, so a non-null mixer_ always has a usable context; on the
  // early returns the local mixer closes its own device.
  mixer_ = std::move(mixer);
  backend_ = AudioBackend::Device;
  // Passes the stored volume to the new context's listener.
  SetVolume(volume_);
}

void AudioSystem::OpenLoopback() {
  if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
    Log::Error("audio: this OpenAL has no loopback device; running without sound");
    return;
  }
  // Extension entry points come through the loader so the link needs only core OpenAL.
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
      alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  auto mixer = std::make_unique<Mixer>();
  mixer->renderSamples =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  // The device is opened only if all three entry points were found; otherwise it stays null and
  // the check below reports it.
  mixer->device = open && supported && mixer->renderSamples ? open(nullptr) : nullptr;
  if (!mixer->device ||
      !supported(mixer->device, kLoopbackRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
    Log::Error("audio: the loopback device cannot mix stereo float at " +
               std::to_string(kLoopbackRate) + " Hz; running without sound");
    return;
  }
  const ALCint attributes[] = {
      ALC_FREQUENCY,        kLoopbackRate,   ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
      ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,  ALC_HRTF_SOFT,            ALC_FALSE,
      0};
  if (!mixer->CreateContext(attributes)) {
    Log::Error("audio: the loopback device refused a mixing context; running without sound");
    return;
  }
  mixer_ = std::move(mixer);
  backend_ = AudioBackend::Loopback;
  SetVolume(volume_);
}

void AudioSystem::LoseDevice() {
  Log::Warning("audio: the output device was disconnected; the game goes on without sound");
  mixer_->Use();
  // The voices stay in the list with source 0, so they keep advancing and end on time without a
  // device.
  for (Voice& v : voices_) End(v);
  mixer_.reset();
  backend_ = AudioBackend::None;
}

int AudioSystem::sampleRate() const {
  if (!mixer_) return 0;
  ALCint rate = 0;
  alcGetIntegerv(mixer_->device, ALC_FREQUENCY, 1, &rate);
  return rate;
}

void AudioSystem::SetVolume(float volume) {
  volume_ = ClampUnit(volume);
  ApplyListenerGain();
}

void AudioSystem::SetMuted(bool muted) {
  muted_ = muted;
  ApplyListenerGain();
}

void AudioSystem::ApplyListenerGain() {
  if (!mixer_) return;
  mixer_->Use();
  // Muting sets only the listener's gain; volume_ keeps its value and returns on unmuting.
  alListenerf(AL_GAIN, muted_ ? 0.0f : volume_);
}

void AudioSystem::SetGroupVolume(AudioGroup group, float volume) {
  groupVolumes_[static_cast<int>(group)] = ClampUnit(volume);
  for (const Voice& v : voices_) {
    if (v.settings.group == group) ApplyGain(v);
  }
}

void AudioSystem::ApplyGain(const Voice& v) {
  if (!v.source) return;
  mixer_->Use();
  // The stored gain stays unscaled, so repeated group changes do not add up: gain 0.5 in a group
  // at 0.4 gives 0.2. A non-zero source implies that mixer_ exists.
  alSourcef(v.source, AL_GAIN, v.settings.gain * groupVolume(v.settings.group));
}

std::vector<float> AudioSystem::RenderSamples(int frames) {
  if (backend_ != AudioBackend::Loopback || frames <= 0) return {};
  // Two floats per frame, left and right.
  std::vector<float> out(static_cast<std::size_t>(frames) * 2);
  mixer_->renderSamples(mixer_->device, out.data(), frames);
  return out;
}

void AudioSystem::BeginFrame() {
  if (backend_ == AudioBackend::Device && !mixer_->Connected()) LoseDevice();
  // Feed and End work on whichever context is current, so this one is selected before the loop.
  if (mixer_) mixer_->Use();
  const double dt = world_.clock().unscaledDeltaTime;
  for (Voice& v : voices_) {
    // Paused voices are fed too, which keeps their queues full for the moment they resume.
    if (v.source) mixer_->Feed(v.source, v.settings.loop, v.paused);
    if (v.paused) continue;
    v.position += dt * v.settings.pitch;
    const double length = v.clip->length();
    if (v.position < length) continue;
    if (v.settings.loop) {
      // Keeps the overshoot so that loops hold their timing: in a 2 s clip, 1.9 s plus 0.05 s at
      // pitch 4 gives 2.1 s, which becomes 0.1 s.
      v.position = std::fmod(v.position, length);
      continue;
    }
    End(v);
    // Erasing here would disturb the loop over voices_, so the voice is only marked; real ids
    // start at 1.
    v.id = 0;  // ended: swept below
  }
  std::erase_if(voices_, [](const Voice& v) { return v.id == 0; });
}

// Id 0 finds nothing, as no stored voice keeps it past BeginFrame. The pointer lasts only until
// voices_ next changes.
AudioSystem::Voice* AudioSystem::Find(VoiceId id) {
  auto it = std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
  return it == voices_.end() ? nullptr : &*it;
}

const AudioSystem::Voice* AudioSystem::Find(VoiceId id) const {
  return const_cast<AudioSystem*>(this)->Find(id);
}

// Leaves the voice in the list; the caller removes it or lets it run on silently. Zeroing the
// source makes a second call harmless.
void AudioSystem::End(Voice& voice) {
  if (mixer_ && voice.source) mixer_->ReleaseSource(voice.source);
  voice.source = 0;
}

bool AudioSystem::MakeRoom() {
  if (static_cast<int>(voices_.size()) < kMaxVoices) return true;
  // voices_ is in start order, so the first one-shot found is the oldest, whether paused or not.
  auto oldest = std::find_if(voices_.begin(), voices_.end(),
                             [](const Voice& v) { return v.settings.kind == VoiceKind::OneShot; });
  if (oldest == voices_.end()) {
    if (!warnedFull_) {
      Log::Warning("audio: all " + std::to_string(kMaxVoices) +
                   " voices hold main clips; new sounds are dropped");
      warnedFull_ = true;
    }
    return false;
  }
  End(*oldest);
  voices_.erase(oldest);
  return true;
}

VoiceId AudioSystem::Play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) {
  // The null test comes first, so an empty clip never cuts a one-shot.
  if (!clip || !MakeRoom()) return 0;
  Voice v;
  v.id = nextId_++;
  v.clip = std::move(clip);
  v.settings = settings;
  v.settings.gain = ClampUnit(settings.gain);
  v.settings.pitch = ClampPitch(settings.pitch);
  if (mixer_) {
    mixer_->Use();
    // If this returns 0 the voice is still added and timed, only without sound.
    v.source = mixer_->Attach(v.clip, v.settings.loop);
    if (v.source) {
      ApplyLoop(v);
      ApplyGain(v);
      alSourcef(v.source, AL_PITCH, v.settings.pitch);
      // Starts last, so the first samples already have the right loop, gain and pitch.
      alSourcePlay(v.source);
    }
  }
  voices_.push_back(std::move(v));
  return voices_.back().id;
}

void AudioSystem::Stop(VoiceId id) {
  Voice* v = Find(id);
  if (!v) return;
  if (mixer_) mixer_->Use();
  End(*v);
  // Erasing in place keeps the start order that MakeRoom relies on.
  voices_.erase(voices_.begin() + (v - voices_.data()));
}

void AudioSystem::SetPaused(VoiceId id, bool paused) {
  Voice* v = Find(id);
  // The equality test matters: alSourcePlay on a source that is already playing would restart it
  // from the beginning.
  if (!v || v->paused == paused) return;
  v->paused = paused;
  if (!v->source) return;
  mixer_->Use();
  if (paused) {
    alSourcePause(v->source);
  } else {
    alSourcePlay(v->source);
  }
}

void AudioSystem::SetGain(VoiceId id, float gain) {
  Voice* v = Find(id);
  if (!v) return;
  v->settings.gain = ClampUnit(gain);
  ApplyGain(*v);
}

void AudioSystem::SetPitch(VoiceId id, float pitch) {
  Voice* v = Find(id);
  if (!v) return;
  v->settings.pitch = ClampPitch(pitch);
  if (!v->source) return;
  mixer_->Use();
  alSourcef(v->source, AL_PITCH, v->settings.pitch);
}

void AudioSystem::SetLoop(VoiceId id, bool loop) {
  Voice* v = Find(id);
  if (!v) return;
  v->settings.loop = loop;
  ApplyLoop(*v);
}

void AudioSystem::ApplyLoop(const Voice& v) {
  if (!v.source) return;
  mixer_->Use();
  // A stream loops by reading its file again, never by replaying the few buffers it has queued.
  alSourcei(v.source, AL_LOOPING, v.settings.loop && !v.clip->streamed() ? AL_TRUE : AL_FALSE);
}

bool AudioSystem::IsPlaying(VoiceId id) const {
  const Voice* v = Find(id);
  return v && !v->paused;
}

bool AudioSystem::IsAlive(VoiceId id) const { return Find(id) != nullptr; }

double AudioSystem::Time(VoiceId id) const {
  const Voice* v = Find(id);
  return v ? v->position : 0.0;
}

}  // namespace engine
