/*
 * Wraps zlib's one-shot calls over buffers the caller supplies and turns a zlib error into an
 * empty result.
 */
#include "pbproc/BodyCompression.h"

#include <zlib.h>

namespace pbproc {

std::size_t BodyCompression::Bound(std::size_t size) {
  return compressBound(static_cast<uLong>(size));
}

std::optional<std::size_t> BodyCompression::Compress(std::span<const unsigned char> in,
                                                     std::span<unsigned char> out) {
  // Goes in as the room in out and comes back as the bytes written.
  uLongf written = static_cast<uLongf>(out.size());
  if (compress2(out.data(), &written, in.data(), static_cast<uLong>(in.size()),
                Z_DEFAULT_COMPRESSION) != Z_OK) {
    return std::nullopt;
  }
  return written;
}

std::optional<std::size_t> BodyCompression::Inflate(std::span<const unsigned char> in,
                                                    std::span<unsigned char> out) {
  uLongf written = static_cast<uLongf>(out.size());
  uLong consumed = static_cast<uLong>(in.size());
  // uncompress2 sets consumed to the input it used, so a 10-byte stream followed by 2 other bytes
  // gives 10 against 12 and is refused.
  if (uncompress2(out.data(), &written, in.data(), &consumed) != Z_OK || consumed != in.size()) {
    return std::nullopt;
  }
  return written;
}

}  // namespace pbproc
