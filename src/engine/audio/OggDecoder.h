#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/audio/DecodedAudio.h"

namespace engine {

// Ogg Vorbis files, mono or stereo. Every page is checked (capture pattern,
// lengths, checksum, a final end-of-stream page) before the decoder sees it,
// so a damaged or cut file is refused instead of played as noise.
class OggDecoder {
 public:
  // Throws AudioDecodeError naming `clipName` for a file that is not Ogg
  // Vorbis, is damaged or truncated, or has more than two channels.
  static DecodedAudio Decode(std::span<const std::uint8_t> bytes, std::string_view clipName);
};

}  // namespace engine
