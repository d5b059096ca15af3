/*
 * Keeps four independent atomics that the setters write and Current gathers into one Options value
 * for a codec.
 */
#include "pbproc/CodecSettings.h"

namespace pbproc {

std::atomic<bool> CodecSettings::littleEndian_{true};
std::atomic<std::uint32_t> CodecSettings::expectedFlag_{0};
std::atomic<bool> CodecSettings::compress_{false};
std::atomic<std::uint32_t> CodecSettings::magicCode_{0};

void CodecSettings::SetLittleEndian(bool littleEndian) { littleEndian_.store(littleEndian); }

void CodecSettings::SetExpectedFlag(std::uint32_t flag) { expectedFlag_.store(flag); }

void CodecSettings::SetCompress(bool compress) { compress_.store(compress); }

void CodecSettings::SetMagicCode(std::uint32_t code) { magicCode_.store(code); }

// The four loads follow one another, so settings changed on another thread meanwhile can be picked
// up in part; settings that belong together need to be in place before this runs.
FrameCodec::Options CodecSettings::Current() {
  return FrameCodec::Options{littleEndian_.load(), expectedFlag_.load(), compress_.load(),
                             magicCode_.load()};
}

}  // namespace pbproc
