#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Object.h"

namespace engine {

// A sound as stored: the encoded bytes of a WAV or Ogg Vorbis file. Decoding
// belongs to the sound system.
class AudioClip final : public Object {
 public:
  AudioClip(std::string name, std::vector<std::uint8_t> encoded)
      : Object(std::move(name)), encoded_(std::move(encoded)) {}

  const std::vector<std::uint8_t>& EncodedBytes() const { return encoded_; }
  // "wav" or "ogg" from the data's signature; "" for anything else.
  std::string_view Format() const;

 private:
  std::vector<std::uint8_t> encoded_;
};

}  // namespace engine
