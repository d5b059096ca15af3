/*
 * Tells the stored format from the first four bytes; shorter or empty data matches neither
 * signature.
 */
#include "engine/assets/AudioClip.h"

namespace engine {

std::string_view AudioClip::Format() const {
  std::string_view head(reinterpret_cast<const char*>(encoded_.data()),
                        encoded_.size() < 4 ? encoded_.size() : 4);
  if (head == "RIFF") return "wav";
  if (head == "OggS") return "ogg";
  return "";
}

}  // namespace engine
