// 32 simultaneous sources mixed for one second of 48 kHz stereo, in blocks of
// 1024 frames as the SDL device pulls them, against a plain loop that sums
// the very same samples into the same buffer (no gains, no ramps, no
// resampling, no limiter). The mixer's rows report "core_share": the part of
// one core that mixing in real time takes (time for one second of audio).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/audio/AudioMixer.h"

namespace mixerbench {

constexpr int kSources = 32;
constexpr int kRate = 48000;
constexpr std::size_t kBlock = 1024;

// Half the sources mono, half stereo; each a one-second tone of its own.
std::vector<std::shared_ptr<const engine::DecodedAudio>> Clips(int rate) {
  std::vector<std::shared_ptr<const engine::DecodedAudio>> clips;
  for (int s = 0; s < kSources; ++s) {
    const int channels = s % 2 == 0 ? 1 : 2;
    std::vector<float> samples;
    for (int i = 0; i < rate; ++i) {
      const float value =
          0.02f * static_cast<float>(std::sin(2 * std::numbers::pi * (200 + 20 * s) * i / rate));
      for (int c = 0; c < channels; ++c) samples.push_back(value);
    }
    clips.push_back(
        std::make_shared<const engine::DecodedAudio>(rate, channels, std::move(samples)));
  }
  return clips;
}

void MixOneSecond(benchmark::State& state, int clipRate, float pitch) {
  const auto clips = Clips(clipRate);
  engine::AudioMixer mixer;
  for (int s = 0; s < kSources; ++s) {
    engine::VoiceSettings settings;
    settings.loop = true;
    settings.volume = 0.8f;
    settings.pitch = pitch;
    settings.pan = static_cast<float>(s % 5 - 2) / 2;
    mixer.Play(clips[static_cast<std::size_t>(s)], settings);
  }
  std::vector<float> block(kBlock * 2);
  for (auto _ : state) {
    for (std::size_t done = 0; done < kRate; done += kBlock) {
      mixer.Mix(block);
      benchmark::DoNotOptimize(block.data());
    }
  }
  // Iterations per second, inverted: seconds of work per second of audio.
  state.counters["core_share"] =
      benchmark::Counter(static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Mixer32Sources(benchmark::State& state) { MixOneSecond(state, kRate, 1.0f); }
BENCHMARK(BM_Mixer32Sources)->Unit(benchmark::kMillisecond);

// Clips at 44.1 kHz and a pitch, so every voice resamples.
void BM_Mixer32SourcesResampled(benchmark::State& state) { MixOneSecond(state, 44100, 1.1f); }
BENCHMARK(BM_Mixer32SourcesResampled)->Unit(benchmark::kMillisecond);

void BM_PlainLoop32Sources(benchmark::State& state) {
  const auto clips = Clips(kRate);
  std::vector<std::size_t> positions(kSources, 0);
  std::vector<float> block(kBlock * 2);
  for (auto _ : state) {
    for (std::size_t done = 0; done < kRate; done += kBlock) {
      std::fill(block.begin(), block.end(), 0.0f);
      for (int s = 0; s < kSources; ++s) {
        const auto& clip = *clips[static_cast<std::size_t>(s)];
        const float* samples = clip.Samples().data();
        const std::size_t frames = clip.Frames();
        std::size_t& position = positions[static_cast<std::size_t>(s)];
        for (std::size_t i = 0; i < kBlock; ++i) {
          if (clip.Channels() == 2) {
            block[2 * i] += samples[2 * position];
            block[2 * i + 1] += samples[2 * position + 1];
          } else {
            block[2 * i] += samples[position];
            block[2 * i + 1] += samples[position];
          }
          if (++position == frames) position = 0;
        }
      }
      benchmark::DoNotOptimize(block.data());
    }
  }
}
BENCHMARK(BM_PlainLoop32Sources)->Unit(benchmark::kMillisecond);

}  // namespace mixerbench

BENCHMARK_MAIN();
