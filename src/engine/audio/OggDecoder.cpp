/*
 * Decodes a complete Ogg Vorbis file held in memory into interleaved floats. CheckPages first
 * walks the container by itself, and only then does stb_vorbis open the same bytes and deliver
 * samples chunk by chunk. The collected samples end in a DecodedAudio, which applies its own
 * limits. Failures found on the way go through Fail, so they carry the clip's name.
 */
#include "engine/audio/OggDecoder.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDecodeError.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb/stb_vorbis.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {

constexpr std::size_t kPageHeader = 27;
constexpr std::uint8_t kEndOfStream = 0x04;
constexpr std::size_t kDecodeChunkFrames = 4096;
constexpr std::size_t kMostFramesPerByte = 64;

[[noreturn]] void Fail(std::string_view clipName, std::string_view what) {
  throw AudioDecodeError("AudioClip '" + std::string(clipName) + "': " + std::string(what));
}

// The Ogg page checksum: CRC-32, polynomial 0x04C11DB7, not reflected, no
// final inversion, computed with the checksum field zeroed.
const std::array<std::uint32_t, 256>& CrcTable() {
  // Built on the first call and shared afterwards; initialisation of a function-local static is
  // thread-safe.
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t r = i << 24;
      // Each step shifts out the top bit and folds in the polynomial when that bit was set, so
      // entry 1 ends up as 0x04C11DB7.
      for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  return table;
}

std::uint32_t PageCrc(std::span<const std::uint8_t> page) {
  const auto& table = CrcTable();
  std::uint32_t crc = 0;
  for (std::size_t i = 0; i < page.size(); ++i) {
    // Bytes 22 to 25 hold the stored checksum itself and count as zero here, as they did when it
    // was computed.
    const std::uint8_t byte = (i >= 22 && i < 26) ? 0 : page[i];
    crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xFF];
  }
  return crc;
}

std::uint32_t Read32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Walks the pages from the first byte to the last: every page whole and
// intact, the last one marked as the end of the stream.
void CheckPages(std::span<const std::uint8_t> bytes, std::string_view clipName) {
  if (bytes.size() < 4 || std::memcmp(bytes.data(), "OggS", 4) != 0) {
    Fail(clipName, "not an Ogg file");
  }
  std::size_t offset = 0;
  std::uint8_t lastFlags = 0;
  while (offset < bytes.size()) {
    const std::size_t left = bytes.size() - offset;
    const std::uint8_t* page = bytes.data() + offset;
    // The length test comes first, so the header bytes read after it, up to page[26], lie inside
    // the input. Byte 4 is the stream structure version, which is 0.
    if (left < kPageHeader || std::memcmp(page, "OggS", 4) != 0 || page[4] != 0) {
      Fail(clipName, "the Ogg stream is damaged at byte " + std::to_string(offset));
    }
    const std::size_t segments = page[26];
    // The segment table must be known to fit before the loop below reads it.
    if (left < kPageHeader + segments) Fail(clipName, "the Ogg stream is truncated");
    std::size_t bodySize = 0;
    // Each table entry gives the length of one segment, 0 to 255 bytes, so a body is at most 255 *
    // 255 = 65025 bytes.
    for (std::size_t i = 0; i < segments; ++i) bodySize += page[kPageHeader + i];
    const std::size_t pageSize = kPageHeader + segments + bodySize;
    if (left < pageSize) Fail(clipName, "the Ogg stream is truncated");
    if (PageCrc(bytes.subspan(offset, pageSize)) != Read32(page + 22)) {
      Fail(clipName, "the Ogg page at byte " + std::to_string(offset) + " fails its checksum");
    }
    // Overwritten by every page, so after the loop it holds the flags of the last one.
    lastFlags = page[5];
    // A page is at least 27 bytes long, so the walk always moves forward, and the checks above
    // keep the offset within the input.
    offset += pageSize;
  }
  if ((lastFlags & kEndOfStream) == 0) {
    Fail(clipName, "the Ogg stream is truncated (no end-of-stream page)");
  }
}

// Lets the unique_ptr close the decoder on every way out of Decode, including the throws from
// Fail.
struct VorbisCloser {
  void operator()(stb_vorbis* vorbis) const { stb_vorbis_close(vorbis); }
};

}  // namespace

DecodedAudio OggDecoder::Decode(std::span<const std::uint8_t> bytes, std::string_view clipName) {
  CheckPages(bytes, clipName);
  // The decoder takes the length as an int, so this has to come before the cast below.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) Fail(clipName, "the Ogg file is too large");
  int error = 0;
  std::unique_ptr<stb_vorbis, VorbisCloser> vorbis(
      stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr));
  if (!vorbis) Fail(clipName, "not a Vorbis stream (decoder error " + std::to_string(error) + ")");
  const stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
  if (info.channels != 1 && info.channels != 2) {
    Fail(clipName, "unsupported channel count " + std::to_string(info.channels) +
                       " (mono and stereo are played)");
  }
  const std::size_t channels = static_cast<std::size_t>(info.channels);
  std::vector<float> samples;
  // The declared length is only a hint: a crafted file may claim any length.
  const std::size_t declared = stb_vorbis_stream_length_in_samples(vorbis.get());
  // Caps the memory claimed up front by the file's real size: 1000 bytes reserve at most 64000
  // frames. A longer clip still decodes, because insert grows the vector.
  samples.reserve(std::min(declared, bytes.size() * kMostFramesPerByte) * channels);
  std::vector<float> chunk(kDecodeChunkFrames * channels);
  while (true) {
    // The last argument counts floats, while the result counts frames: a full stereo chunk is 8192
    // floats but 4096 frames. The insert below therefore multiplies by the channels again.
    const int frames = stb_vorbis_get_samples_float_interleaved(
        vorbis.get(), info.channels, chunk.data(), static_cast<int>(chunk.size()));
    if (frames <= 0) break;
    samples.insert(samples.end(), chunk.begin(),
                   chunk.begin() + static_cast<std::ptrdiff_t>(frames * channels));
  }
  // The loop stops on 0 frames whether the stream is finished or broken, so the decoder's error
  // tells the two apart. Running out of input is accepted as an ordinary end.
  const int decodeError = stb_vorbis_get_error(vorbis.get());
  if (decodeError != VORBIS__no_error && decodeError != VORBIS_unexpected_eof) {
    Fail(clipName,
         "the Vorbis stream is damaged (decoder error " + std::to_string(decodeError) + ")");
  }
  try {
    return DecodedAudio(static_cast<int>(info.sample_rate), info.channels, std::move(samples));
  } catch (const std::invalid_argument& e) {
    // Restates a refusal by DecodedAudio, such as a rate above 384000 Hz, as the error type
    // callers of Decode expect.
    Fail(clipName, e.what());
  }
}

}  // namespace engine
