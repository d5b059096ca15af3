#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vesk::pbproc {

// The message codec library "libpbproc", found at run time on first use
// (PbprocLibrary::SearchOrder). Every call that cannot reach the library or
// one of its functions throws std::runtime_error naming what is missing.
// Thread-safe.
class api {
 public:
  static unsigned char* pbproc_encode(const unsigned char* body, std::uint32_t length,
                                      std::int32_t* encodedLength, std::uint16_t messageId,
                                      std::uint16_t messageIndex);
  static unsigned char* pbproc_decode(const unsigned char* frame, std::uint32_t length,
                                      std::int32_t* decodedLength, std::uint16_t* messageId,
                                      std::uint16_t* messageIndex);
  static void pbproc_set_little_endian(std::int32_t flag);
  static void pbproc_set_expected_flag(std::uint32_t flag);
  static void pbproc_set_encode_compress(std::int32_t flag);
  static void pbproc_set_magic_code(std::uint32_t code);
  static void pbproc_delete_array(unsigned char* array);

  // The frame for `src`, or nothing when the codec refuses it.
  static std::optional<std::vector<std::uint8_t>> encode(std::span<const std::uint8_t> src,
                                                         std::uint16_t messageid,
                                                         std::uint16_t message_index);
  // The body of one whole frame (empty for an empty body), or nothing when
  // the codec refuses it.
  static std::optional<std::vector<std::uint8_t>> decode(std::span<const std::uint8_t> message,
                                                         std::uint16_t& messageid,
                                                         std::uint16_t& message_index);

  // The one place to load the library from (empty: the default search). A
  // change takes effect with the next call, which loads anew.
  static void SetLibraryPath(const std::string& path);
  static std::string LibraryPath();
  // Where the library in use was loaded from; loads it when needed.
  static std::string LoadedFrom();
};

}  // namespace vesk::pbproc
