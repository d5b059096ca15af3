#pragma once

#include <memory>

#include "engine/assets/AudioClip.h"
#include "engine/audio/DecodedAudio.h"

namespace engine {

// The decoded samples of each clip, decoded once on first use and kept until
// unloaded or the clip is gone. Main thread only; the samples handed out are
// immutable and may be read on any thread.
class AudioClipData {
 public:
  // Decodes on first use. Throws AudioDecodeError (naming the clip) when the
  // clip cannot be decoded; a failed clip is tried again on the next call.
  static std::shared_ptr<const DecodedAudio> Load(const AudioClip& clip);
  static bool IsLoaded(const AudioClip& clip);
  // Forgets the samples; voices playing them keep their own reference.
  static void Unload(const AudioClip& clip);
  // The clip's length in seconds (decoding it when needed).
  static double Length(const AudioClip& clip);
  static void Reset();
};

}  // namespace engine
