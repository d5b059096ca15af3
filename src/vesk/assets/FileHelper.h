#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// The primitives of the asset header records on a byte stream: 32-bit
// little-endian integers, strings and byte arrays behind a 32-bit byte count,
// one-byte booleans.
//
// Reads never fail on short input: each missing byte reads as -1, so an
// integer at the end of the stream is -1 and a boolean there is true; a
// string or byte array gets only the bytes that are there. A lying count
// never allocates more than what actually arrives.
//
// Writes return false only when there is no stream. A stream that fails a
// read or a write is an error (std::runtime_error), never a quiet success.
class FileHelper {
 public:
  static bool WriteInt(std::ostream* stream, std::int32_t value);
  // Empty and missing (a null view) both write the count 0.
  static bool WriteString(std::ostream* stream, std::string_view str);
  static bool WriteBytes(std::ostream* stream, std::span<const std::uint8_t> bytes);
  // As the byte array of the value's 4-byte IEEE-754 single-precision form.
  static bool WriteFloat(std::ostream* stream, float value);
  static bool WriteBool(std::ostream* stream, bool value);

  // Reading from no stream throws std::invalid_argument.
  static std::int32_t ReadInt(std::istream* stream);
  // UTF-8, kept as its bytes.
  static std::string ReadString(std::istream* stream);
  // Nothing for a count of 0 or less.
  static std::optional<std::vector<std::uint8_t>> ReadBytes(std::istream* stream);
  static bool ReadBool(std::istream* stream);

 private:
  static void WriteRaw(std::ostream& stream, const char* data, std::size_t size);
  static int ReadByte(std::istream& stream);
  static std::istream& Source(std::istream* stream);
  static void CheckRead(const std::istream& stream);
  template <typename Buffer>
  static Buffer ReadUpTo(std::istream& stream, std::int32_t count);
};

}  // namespace vesk
