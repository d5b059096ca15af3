#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/audio/DecodedAudio.h"

namespace engine {

// RIFF WAVE files: integer PCM of 8, 16, 24 or 32 bits and IEEE float of 32
// or 64 bits, plain or in the extensible layout, mono or stereo.
class WavDecoder {
 public:
  // Throws AudioDecodeError naming `clipName` for a file that is not WAV, is
  // damaged or truncated, or holds an encoding it does not play.
  static DecodedAudio Decode(std::span<const std::uint8_t> bytes, std::string_view clipName);
};

}  // namespace engine
