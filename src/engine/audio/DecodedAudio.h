#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// A clip's samples, decoded: interleaved floats in [-1, 1] at the clip's own
// rate, one or two channels. Immutable once made, so the mixer thread reads
// it without a lock.
class DecodedAudio {
 public:
  // Throws std::invalid_argument for a rate outside 1 Hz .. 384 kHz, a channel
  // count other than 1 or 2, or a sample count that is not whole frames.
  // Samples that are not finite become 0 and the rest are held to [-1, 1].
  DecodedAudio(int sampleRate, int channels, std::vector<float> samples);

  int SampleRate() const { return sampleRate_; }
  int Channels() const { return channels_; }
  std::size_t Frames() const { return samples_.size() / static_cast<std::size_t>(channels_); }
  double LengthSeconds() const { return static_cast<double>(Frames()) / sampleRate_; }
  const std::vector<float>& Samples() const { return samples_; }

 private:
  int sampleRate_;
  int channels_;
  std::vector<float> samples_;
};

}  // namespace engine
