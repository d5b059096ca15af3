#pragma once

namespace engine {

// What the mixer produces and every output device plays: interleaved stereo
// float samples at 48 kHz.
struct AudioFormat {
  static constexpr int kSampleRate = 48000;
  static constexpr int kChannels = 2;
};

}  // namespace engine
