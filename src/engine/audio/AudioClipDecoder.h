#pragma once

#include "engine/assets/AudioClip.h"
#include "engine/audio/DecodedAudio.h"

namespace engine {

// Decodes a clip's stored bytes by their signature: WAV or Ogg Vorbis.
class AudioClipDecoder {
 public:
  // Throws AudioDecodeError naming the clip for an empty clip, an
  // unsupported format, or damaged data.
  static DecodedAudio Decode(const AudioClip& clip);
};

}  // namespace engine
