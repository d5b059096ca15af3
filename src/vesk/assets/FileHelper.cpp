/*
 * Turns header fields into bytes and back for the Save and Load functions of the record types.
 * Writers return early without a stream and send their bytes through WriteRaw; strings and floats
 * go through WriteBytes, which puts a count in front. Readers obtain the stream through Source,
 * and CheckRead tells a plain end of input from a broken stream. The format carries no field tags,
 * so reads must follow the order of the writes.
 */
#include "vesk/assets/FileHelper.h"

#include <algorithm>
#include <bit>
#include <istream>
#include <ostream>
#include <stdexcept>

namespace vesk {

namespace {

// Counts are read in pieces of this size, so a count no data backs costs
// nothing.
constexpr std::size_t kReadPiece = 64 * 1024;

}  // namespace

void FileHelper::WriteRaw(std::ostream& stream, const char* data, std::size_t size) {
  stream.write(data, static_cast<std::streamsize>(size));
  // A stream that failed earlier ignores the write and is caught here too.
  if (!stream) {
    throw std::runtime_error("Cannot write to the stream");
  }
}

bool FileHelper::WriteInt(std::ostream* stream, std::int32_t value) {
  if (stream == nullptr) {
    return false;
  }
  // Shifting the unsigned form fixes the byte order whatever the host uses: 258 is written as 02
  // 01 00 00.
  auto bits = static_cast<std::uint32_t>(value);
  const char bytes[4] = {static_cast<char>(bits), static_cast<char>(bits >> 8),
                         static_cast<char>(bits >> 16), static_cast<char>(bits >> 24)};
  WriteRaw(*stream, bytes, sizeof bytes);
  return true;
}

bool FileHelper::WriteString(std::ostream* stream, std::string_view str) {
  return WriteBytes(stream,
                    std::span(reinterpret_cast<const std::uint8_t*>(str.data()), str.size()));
}

bool FileHelper::WriteBytes(std::ostream* stream, std::span<const std::uint8_t> bytes) {
  if (stream == nullptr) {
    return false;
  }
  if (bytes.empty()) {
    return WriteInt(stream, 0);
  }
  // The count is read back as a signed 32-bit value, so a larger size would come back negative or
  // cut short.
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
    throw std::length_error("More bytes than a 32-bit count can hold");
  }
  if (!WriteInt(stream, static_cast<std::int32_t>(bytes.size()))) {
    return false;
  }
  WriteRaw(*stream, reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return true;
}

bool FileHelper::WriteFloat(std::ostream* stream, float value) {
  if (stream == nullptr) {
    return false;
  }
  auto bits = std::bit_cast<std::uint32_t>(value);
  const std::uint8_t bytes[4] = {
      static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
      static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
  // WriteBytes adds its count, so a float takes 8 bytes: 1.0f becomes 04 00 00 00 00 00 80 3F.
  return WriteBytes(stream, bytes);
}

bool FileHelper::WriteBool(std::ostream* stream, bool value) {
  if (stream == nullptr) {
    return false;
  }
  const char byte = value ? 1 : 0;
  WriteRaw(*stream, &byte, 1);
  return true;
}

std::istream& FileHelper::Source(std::istream* stream) {
  if (stream == nullptr) {
    throw std::invalid_argument("No stream to read from");
  }
  return *stream;
}

// The end of the stream is short input; anything worse is an error.
void FileHelper::CheckRead(const std::istream& stream) {
  if (stream.bad()) {
    throw std::runtime_error("Cannot read from the stream");
  }
}

int FileHelper::ReadByte(std::istream& stream) {
  auto byte = stream.get();
  CheckRead(stream);
  return byte == std::istream::traits_type::eof() ? -1 : byte;
}

std::int32_t FileHelper::ReadInt(std::istream* stream) {
  auto& in = Source(stream);
  std::uint32_t bits = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    // A missing byte is -1, whose set bits fill everything from its position up: a lone 05 gives
    // 0xFFFFFF05, which is -251. A count cut short is therefore negative, and ReadString and
    // ReadBytes treat it as no data.
    bits |= static_cast<std::uint32_t>(ReadByte(in)) << shift;
  }
  return static_cast<std::int32_t>(bits);
}

template <typename Buffer>
Buffer FileHelper::ReadUpTo(std::istream& stream, std::int32_t count) {
  Buffer bytes;
  // The count must be positive here, as both callers ensure; a negative one would become a huge
  // size.
  auto wanted = static_cast<std::size_t>(count);
  while (bytes.size() < wanted) {
    auto start = bytes.size();
    auto piece = std::min(kReadPiece, wanted - start);
    bytes.resize(start + piece);
    stream.read(reinterpret_cast<char*>(bytes.data() + start), static_cast<std::streamsize>(piece));
    CheckRead(stream);
    auto arrived = static_cast<std::size_t>(stream.gcount());
    // Cuts the piece to what arrived. With a count of 100000 and 70000 bytes left, the first piece
    // brings 65536 and the second 4464 of 34464, which ends the loop.
    bytes.resize(start + arrived);
    if (arrived < piece) {
      break;
    }
  }
  return bytes;
}

std::string FileHelper::ReadString(std::istream* stream) {
  auto count = ReadInt(stream);
  if (count <= 0) {
    return {};
  }
  return ReadUpTo<std::string>(*stream, count);
}

std::optional<std::vector<std::uint8_t>> FileHelper::ReadBytes(std::istream* stream) {
  auto count = ReadInt(stream);
  if (count <= 0) {
    return std::nullopt;
  }
  return ReadUpTo<std::vector<std::uint8_t>>(*stream, count);
}

bool FileHelper::ReadBool(std::istream* stream) { return ReadByte(Source(stream)) != 0; }

}  // namespace vesk
