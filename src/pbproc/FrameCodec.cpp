/*
 * Builds and parses frames around an 8-byte header. Encode reserves the worst-case room, has
 * StorePayload write the payload in its final place, and then fills in the header from the size
 * that came out. Decode checks marker, length, flag and magic code before it allocates or
 * inflates. The body length goes low byte first whatever the options say; id, index and magic code
 * follow littleEndian.
 */
#include "pbproc/FrameCodec.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "pbproc/BodyCompression.h"

namespace pbproc {

std::optional<CodecBuffer> FrameCodec::Encode(std::span<const unsigned char> payload,
                                              std::uint16_t messageId,
                                              std::uint16_t messageIndex) const {
  // Refuses before allocating. The magic code is not counted here, so the body size is checked
  // again after storing.
  if (payload.size() > kMaxBodySize) {
    return std::nullopt;
  }
  const std::size_t prefix = kHeaderSize + MagicSize();
  const bool tryCompression = options_.compress && !payload.empty();
  // Compressed output can need more than the payload size, and the raw fallback needs exactly that
  // size, so the larger of the two is reserved.
  const std::size_t room = tryCompression
                               ? std::max(payload.size(), BodyCompression::Bound(payload.size()))
                               : payload.size();
  CodecBuffer frame(prefix + room);
  const auto [stored, compressed] =
      StorePayload(payload, std::span<unsigned char>(frame.Data() + prefix, room));
  const std::size_t bodySize = MagicSize() + stored;
  // With a magic code, a raw payload of 65531 bytes just fits (65535), while 65532 makes 65536 and
  // is refused.
  if (bodySize > kMaxBodySize) {
    return std::nullopt;
  }
  unsigned char* out = frame.Data();
  out[0] = kMarker;
  out[1] = static_cast<unsigned char>(bodySize & 0xFF);
  out[2] = static_cast<unsigned char>(bodySize >> 8);
  Write16(out + 3, messageId);
  Write16(out + 5, messageIndex);
  out[7] =
      static_cast<unsigned char>((options_.flag & kFlagMask) | (compressed ? kCompressedBit : 0));
  if (MagicSize() != 0) {
    Write32(out + kHeaderSize, options_.magicCode);
  }
  frame.SetSize(kHeaderSize + bodySize);
  return frame;
}

std::pair<std::size_t, bool> FrameCodec::StorePayload(std::span<const unsigned char> payload,
                                                      std::span<unsigned char> out) const {
  if (options_.compress && !payload.empty()) {
    const auto packed = BodyCompression::Compress(payload, out);
    // Equal size counts as no gain; the raw copy below then overwrites what Compress left in out.
    if (packed && *packed < payload.size()) {
      return {*packed, true};
    }
  }
  if (!payload.empty()) {
    std::memcpy(out.data(), payload.data(), payload.size());
  }
  return {payload.size(), false};
}

std::optional<FrameCodec::Decoded> FrameCodec::Decode(std::span<const unsigned char> frame) const {
  if (frame.size() < kHeaderSize || frame[0] != kMarker) {
    return std::nullopt;
  }
  const std::size_t bodySize = frame[1] | (static_cast<std::size_t>(frame[2]) << 8);
  // The second test keeps the magic code read and the subspan below inside the frame.
  if (frame.size() != kHeaderSize + bodySize || bodySize < MagicSize()) {
    return std::nullopt;
  }
  const unsigned char flags = frame[7];
  // The compressed bit is masked out, so both kinds of body pass whatever options_.compress says.
  if ((flags & kFlagMask) != (options_.flag & kFlagMask)) {
    return std::nullopt;
  }
  if (MagicSize() != 0 && Read32(frame.data() + kHeaderSize) != options_.magicCode) {
    return std::nullopt;
  }
  const auto stored = frame.subspan(kHeaderSize + MagicSize());
  const bool compressed = (flags & kCompressedBit) != 0;
  // The frame does not carry the inflated size, so the largest payload is reserved; a stream that
  // needs more makes Inflate fail.
  CodecBuffer payload(compressed ? kMaxBodySize : stored.size());
  if (!compressed) {
    if (!stored.empty()) {
      std::memcpy(payload.Data(), stored.data(), stored.size());
    }
  } else {
    const auto inflated =
        BodyCompression::Inflate(stored, std::span<unsigned char>(payload.Data(), kMaxBodySize));
    if (!inflated) {
      return std::nullopt;
    }
    payload.SetSize(*inflated);
  }
  return Decoded{std::move(payload), Read16(frame.data() + 3), Read16(frame.data() + 5)};
}

void FrameCodec::Write16(unsigned char* out, std::uint16_t value) const {
  const unsigned char low = static_cast<unsigned char>(value & 0xFF);
  const unsigned char high = static_cast<unsigned char>(value >> 8);
  out[0] = options_.littleEndian ? low : high;
  out[1] = options_.littleEndian ? high : low;
}

std::uint16_t FrameCodec::Read16(const unsigned char* in) const {
  const unsigned low = options_.littleEndian ? in[0] : in[1];
  const unsigned high = options_.littleEndian ? in[1] : in[0];
  return static_cast<std::uint16_t>(low | (high << 8));
}

void FrameCodec::Write32(unsigned char* out, std::uint32_t value) const {
  for (int i = 0; i < 4; ++i) {
    // Shifts run 0, 8, 16, 24 for little-endian and 24, 16, 8, 0 for big-endian, so out[0] gets
    // the lowest or the highest byte.
    const int shift = options_.littleEndian ? 8 * i : 8 * (3 - i);
    out[i] = static_cast<unsigned char>((value >> shift) & 0xFF);
  }
}

std::uint32_t FrameCodec::Read32(const unsigned char* in) const {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    const int shift = options_.littleEndian ? 8 * i : 8 * (3 - i);
    value |= static_cast<std::uint32_t>(in[i]) << shift;
  }
  return value;
}

}  // namespace pbproc
