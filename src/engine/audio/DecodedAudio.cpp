/*
 * Checks a clip's format before it touches the samples, then rewrites them in place, so a
 * constructed object already meets the limits its readers rely on. A refused clip leaves by
 * exception and no object exists.
 */
#include "engine/audio/DecodedAudio.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

constexpr int kMaximumSampleRate = 384000;

}  // namespace

DecodedAudio::DecodedAudio(int sampleRate, int channels, std::vector<float> samples)
    : sampleRate_(sampleRate), channels_(channels), samples_(std::move(samples)) {
  if (sampleRate_ < 1 || sampleRate_ > kMaximumSampleRate) {
    throw std::invalid_argument("unsupported sample rate " + std::to_string(sampleRate_) + " Hz");
  }
  if (channels_ != 1 && channels_ != 2) {
    throw std::invalid_argument("unsupported channel count " + std::to_string(channels_) +
                                " (mono and stereo are played)");
  }
  // The channel count is 1 or 2 by now, so the remainder cannot divide by zero. Five stereo
  // samples leave 1 and are refused; an empty vector leaves 0 and passes.
  if (samples_.size() % static_cast<std::size_t>(channels_) != 0) {
    throw std::invalid_argument("the samples end inside a frame");
  }
  // Whatever a file holds, nothing that is not a finite sample in range
  // reaches the mix.
  for (float& sample : samples_) {
    sample = std::isfinite(sample) ? std::clamp(sample, -1.0f, 1.0f) : 0.0f;
  }
}

}  // namespace engine
