#pragma once

#include <cstddef>
#include <optional>
#include <span>

namespace pbproc {

// zlib streams (RFC 1950) for frame bodies.
class BodyCompression {
 public:
  // The most bytes Compress can write for `size` input bytes.
  static std::size_t Bound(std::size_t size);
  // Compresses into `out`; nothing when it does not fit.
  static std::optional<std::size_t> Compress(std::span<const unsigned char> in,
                                             std::span<unsigned char> out);
  // Inflates one whole stream that fills `in` exactly; nothing when the stream
  // is damaged, incomplete, followed by other bytes or larger than `out`.
  static std::optional<std::size_t> Inflate(std::span<const unsigned char> in,
                                            std::span<unsigned char> out);
};

}  // namespace pbproc
