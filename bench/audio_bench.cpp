// What mixing costs: many sources playing at once through the loopback device, rendered the way
// a sound card pulls audio (20 ms periods). One iteration is one second of 48 kHz stereo, so the
// CPU time per iteration is the CPU time per second of audio.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

constexpr int kPeriod = AudioSystem::kLoopbackRate / 50;

// Music-like material: mono and stereo, at rates that need resampling.
std::shared_ptr<AudioClip> Tone(int index) {
  const int channels = index % 2 ? 2 : 1;
  const int rate = index % 3 ? 44100 : 22050;
  const double hz = 110.0 * (1 + index % 7);
  std::vector<float> samples(static_cast<std::size_t>(rate) * channels);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double t = static_cast<double>(i / static_cast<std::size_t>(channels)) / rate;
    samples[i] = 0.02f * static_cast<float>(std::sin(2 * std::numbers::pi * hz * t));
  }
  return AudioClip::FromSamples("tone", std::move(samples), channels, rate);
}

void BM_MixSources(benchmark::State& state) {
  Log::SetQuiet(true);
  World world;
  auto& audio = world.AddSystem<AudioSystem>(world, AudioBackend::Loopback);
  if (audio.backend() != AudioBackend::Loopback) {
    state.SkipWithError("no loopback device");
    return;
  }
  const auto sources = static_cast<int>(state.range(0));
  for (int i = 0; i < sources; ++i) {
    auto& source = world.CreateEntity("Source").AddComponent<AudioSource>();
    source.SetClip(Asset<AudioClip>(Tone(i), "generated"));
    source.SetLoop(true);
    source.SetPitch(0.5f + 0.05f * static_cast<float>(i % 20));
    source.Play();
  }
  for (auto _ : state) {
    for (int period = 0; period < 50; ++period) {
      auto out = audio.RenderSamples(kPeriod);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.counters["voices"] = audio.activeVoices();
  // Seconds of audio mixed per second of CPU.
  state.counters["x_realtime"] =
      benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MixSources)->Arg(1)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);

// The per-frame bookkeeping that keeps playback state on the game clock, without a device.
void BM_FrameClock(benchmark::State& state) {
  Log::SetQuiet(true);
  World world;
  auto& audio = world.AddSystem<AudioSystem>(world, AudioBackend::None);
  auto clip = Tone(0);
  for (int i = 0; i < AudioSystem::kMaxVoices; ++i) {
    audio.Play(clip, {1, 0.5f + 0.01f * static_cast<float>(i), true, AudioSystem::VoiceKind::Main});
  }
  for (auto _ : state) world.Frame(1.0f / 60);
  state.counters["voices"] = audio.activeVoices();
}
BENCHMARK(BM_FrameClock);

}  // namespace
