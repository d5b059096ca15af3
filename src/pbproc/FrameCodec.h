#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "pbproc/CodecBuffer.h"

namespace pbproc {

// One frame: marker, body length, message id, message index, flag byte, then
// the body (the magic code when one is set, then the payload, compressed or
// not). docs/FRAME_FORMAT.md is the byte-by-byte description.
class FrameCodec {
 public:
  static constexpr unsigned char kMarker = 0x1C;
  static constexpr std::size_t kHeaderSize = 8;
  static constexpr std::size_t kMaxBodySize = 0xFFFF;
  static constexpr unsigned char kCompressedBit = 0x80;
  static constexpr unsigned char kFlagMask = 0x7F;

  struct Options {
    bool littleEndian = true;
    std::uint32_t flag = 0;  // only the low seven bits travel
    bool compress = false;
    std::uint32_t magicCode = 0;  // 0: none
  };

  struct Decoded {
    CodecBuffer payload;
    std::uint16_t messageId;
    std::uint16_t messageIndex;
  };

  explicit FrameCodec(const Options& options) : options_(options) {}

  // The frame; nothing when the payload or the stored body would exceed the
  // largest body a frame can carry.
  std::optional<CodecBuffer> Encode(std::span<const unsigned char> payload, std::uint16_t messageId,
                                    std::uint16_t messageIndex) const;
  // Nothing unless `frame` is exactly one frame with the expected flag and
  // magic code and a body that inflates (when compressed) to a payload that
  // fits a frame.
  std::optional<Decoded> Decode(std::span<const unsigned char> frame) const;

 private:
  std::size_t MagicSize() const { return options_.magicCode == 0 ? 0 : 4; }
  // Writes the payload after the header and magic code; the stored size and
  // whether it went compressed.
  std::pair<std::size_t, bool> StorePayload(std::span<const unsigned char> payload,
                                            std::span<unsigned char> out) const;
  void Write16(unsigned char* out, std::uint16_t value) const;
  std::uint16_t Read16(const unsigned char* in) const;
  void Write32(unsigned char* out, std::uint32_t value) const;
  std::uint32_t Read32(const unsigned char* in) const;

  Options options_;
};

}  // namespace pbproc
