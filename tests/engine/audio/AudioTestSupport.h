#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioClipData.h"
#include "engine/audio/AudioMixer.h"

namespace audiotest {

// Samples of a sine, `channels` interleaved copies of each value.
inline std::vector<float> Sine(int rate, int channels, double seconds, double frequency,
                               double amplitude) {
  const auto frames = static_cast<std::size_t>(std::llround(seconds * rate));
  std::vector<float> samples;
  samples.reserve(frames * channels);
  for (std::size_t i = 0; i < frames; ++i) {
    const double value =
        amplitude * std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / rate);
    for (int c = 0; c < channels; ++c) samples.push_back(static_cast<float>(value));
  }
  return samples;
}

inline void Put(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// Encoding 1 is integer PCM, 3 IEEE float; `extensible` wraps it in the
// extensible layout.
inline std::vector<std::uint8_t> Wav(const std::vector<float>& samples, int rate, int channels,
                                     int bits = 16, int encoding = 1, bool extensible = false) {
  std::vector<std::uint8_t> data;
  for (float sample : samples) {
    if (encoding == 3 && bits == 32) {
      std::uint32_t raw;
      std::memcpy(&raw, &sample, 4);
      Put(data, raw, 4);
    } else if (encoding == 3) {
      double value = sample;
      std::uint64_t raw;
      std::memcpy(&raw, &value, 8);
      Put(data, raw, 8);
    } else if (bits == 8) {
      data.push_back(static_cast<std::uint8_t>(std::lround(sample * 127.0) + 128));
    } else {
      const double scale = std::ldexp(1.0, bits - 1) - 1;
      Put(data, static_cast<std::uint64_t>(std::llround(sample * scale)), bits / 8);
    }
  }
  const int frameBytes = channels * bits / 8;
  std::vector<std::uint8_t> out;
  PutTag(out, "RIFF");
  Put(out, (extensible ? 60 : 36) + data.size(), 4);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put(out, extensible ? 40 : 16, 4);
  Put(out, extensible ? 0xFFFE : encoding, 2);
  Put(out, channels, 2);
  Put(out, rate, 4);
  Put(out, rate * frameBytes, 4);
  Put(out, frameBytes, 2);
  Put(out, bits, 2);
  if (extensible) {
    Put(out, 22, 2);
    Put(out, bits, 2);
    Put(out, channels == 2 ? 3 : 4, 4);
    Put(out, encoding, 2);
    for (std::uint8_t byte :
         {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}) {
      out.push_back(byte);
    }
  }
  PutTag(out, "data");
  Put(out, data.size(), 4);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

inline std::unique_ptr<engine::AudioClip> Clip(std::string name, std::vector<std::uint8_t> bytes) {
  return std::make_unique<engine::AudioClip>(std::move(name), std::move(bytes));
}

// One channel of interleaved stereo samples.
inline std::vector<float> Channel(const std::vector<float>& stereo, int channel) {
  std::vector<float> out;
  for (std::size_t i = channel; i < stereo.size(); i += 2) out.push_back(stereo[i]);
  return out;
}

inline double Rms(const std::vector<float>& samples, std::size_t begin, std::size_t end) {
  double sum = 0;
  for (std::size_t i = begin; i < end; ++i) sum += double(samples[i]) * samples[i];
  return end > begin ? std::sqrt(sum / static_cast<double>(end - begin)) : 0;
}

inline float Peak(const std::vector<float>& samples) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

// The frequency of a mono tone from the span between its first and last
// upward zero crossings.
inline double Frequency(const std::vector<float>& samples, int rate) {
  std::size_t first = 0, last = 0;
  int crossings = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    if (samples[i - 1] < 0 && samples[i] >= 0) {
      if (crossings++ == 0) first = i;
      last = i;
    }
  }
  if (crossings < 2) return 0;
  return (crossings - 1) * static_cast<double>(rate) / static_cast<double>(last - first);
}

inline bool AllFinite(const std::vector<float>& samples) {
  for (float s : samples) {
    if (!std::isfinite(s)) return false;
  }
  return true;
}

// Mixes `frames` frames on `mixer` and returns them.
inline std::vector<float> MixFrames(engine::AudioMixer& mixer, std::size_t frames) {
  std::vector<float> out(frames * 2);
  mixer.Mix(out);
  return out;
}

inline std::shared_ptr<const engine::DecodedAudio> Audio(int rate, int channels,
                                                         std::vector<float> samples) {
  return std::make_shared<const engine::DecodedAudio>(rate, channels, std::move(samples));
}

// Starts each test with the engine's mixer and clip cache empty.
class AudioTest : public ::testing::Test {
 protected:
  AudioTest() { Clean(); }
  ~AudioTest() override { Clean(); }

  static void Clean() {
    engine::AudioMixer::Main().Reset();
    engine::AudioClipData::Reset();
  }
};

}  // namespace audiotest
