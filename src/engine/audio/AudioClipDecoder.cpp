/*
 * Picks the WAV or Ogg decoder by the format the clip reports, and throws an error naming the clip
 * when neither fits.
 */
#include "engine/audio/AudioClipDecoder.h"

#include <string>

#include "engine/audio/AudioDecodeError.h"
#include "engine/audio/OggDecoder.h"
#include "engine/audio/WavDecoder.h"

namespace engine {

DecodedAudio AudioClipDecoder::Decode(const AudioClip& clip) {
  const std::string_view format = clip.Format();
  if (format == "wav") return WavDecoder::Decode(clip.EncodedBytes(), clip.Name());
  if (format == "ogg") return OggDecoder::Decode(clip.EncodedBytes(), clip.Name());
  // Tested before the general error, so a clip without bytes is reported as empty, not as
  // unsupported.
  if (clip.EncodedBytes().empty()) {
    throw AudioDecodeError("AudioClip '" + clip.Name() + "': the clip holds no data");
  }
  throw AudioDecodeError("AudioClip '" + clip.Name() +
                         "': unsupported format (WAV and Ogg Vorbis are played)");
}

}  // namespace engine
