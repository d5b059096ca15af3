/*
 * Gives codec tests a C++ face on the C functions of pbproc. Encode and Decode copy the returned
 * buffer into a vector, free it with the library's own function and turn a null result into
 * nullopt, so a test sees either a whole value or a refusal.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pbproc/pbproc.h"

namespace vesktest {

using Bytes = std::vector<unsigned char>;

struct DecodedFrame {
  Bytes body;
  std::uint16_t id;
  std::uint16_t index;
};

inline Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Expects pairs of hex digits with optional spaces between pairs: "1C 02" gives 0x1C and 0x02. A
// single digit left at the end is ignored, and text that is not hex makes std::stoi throw.
inline Bytes FromHex(const std::string& hex) {
  Bytes bytes;
  for (std::size_t i = 0; i + 1 < hex.size();) {
    if (hex[i] == ' ') {
      ++i;
      continue;
    }
    bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return bytes;
}

// The library's settings are process-wide: each test starts and ends with the
// defaults.
class CodecFixture : public ::testing::Test {
 protected:
  CodecFixture() { Defaults(); }
  ~CodecFixture() override { Defaults(); }

  static void Defaults() {
    pbproc_set_little_endian(1);
    pbproc_set_expected_flag(0);
    pbproc_set_encode_compress(0);
    pbproc_set_magic_code(0);
  }

  static std::optional<Bytes> Encode(const Bytes& body, std::uint16_t id, std::uint16_t index) {
    std::int32_t length = -1;
    unsigned char* frame =
        pbproc_encode(body.data(), static_cast<std::uint32_t>(body.size()), &length, id, index);
    if (frame == nullptr) {
      return std::nullopt;
    }
    // Copied first, because the buffer belongs to the caller and is released on the next line.
    Bytes result(frame, frame + length);
    pbproc_delete_array(frame);
    return result;
  }

  static std::optional<DecodedFrame> Decode(const Bytes& frame) {
    std::int32_t length = -1;
    std::uint16_t id = 0;
    std::uint16_t index = 0;
    unsigned char* body =
        pbproc_decode(frame.data(), static_cast<std::uint32_t>(frame.size()), &length, &id, &index);
    // Null means refused. An accepted frame with an empty body must therefore still return a
    // pointer.
    if (body == nullptr) {
      return std::nullopt;
    }
    DecodedFrame result{Bytes(body, body + length), id, index};
    pbproc_delete_array(body);
    return result;
  }
};

}  // namespace vesktest
