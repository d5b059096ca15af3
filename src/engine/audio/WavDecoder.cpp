/*
 * Reads a WAV file held in memory by walking its chunks until the sample data turns up,
 * remembering the format chunk on the way. Nothing is converted until the walk is over and the
 * encoding, channel count and rate have been accepted, because the conversion helpers rely on
 * those checks. ReadSamples then turns each stored sample into a float, and DecodedAudio brings
 * the result into range. Failures go through Fail, so they name the clip.
 */
#include "engine/audio/WavDecoder.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioDecodeError.h"

namespace engine {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr std::size_t kChunkHeader = 8;
constexpr std::size_t kMinimumFormatChunk = 16;
constexpr std::size_t kExtensibleFormatChunk = 40;
constexpr std::size_t kSubFormatOffset = 24;

struct Format {
  std::uint16_t encoding = 0;
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
};

std::uint16_t Read16(const std::uint8_t* p) {
  // WAV fields are little-endian; assembling them byte by byte works on any host and at any
  // alignment.
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t Read32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

[[noreturn]] void Fail(std::string_view clipName, std::string_view what) {
  throw AudioDecodeError("AudioClip '" + std::string(clipName) + "': " + std::string(what));
}

Format ReadFormat(std::span<const std::uint8_t> chunk, std::string_view clipName) {
  if (chunk.size() < kMinimumFormatChunk) Fail(clipName, "the WAV format chunk is too short");
  Format format;
  format.encoding = Read16(chunk.data());
  format.channels = Read16(chunk.data() + 2);
  // Clearing the top bit keeps the int from going negative; 0x80000000 becomes 0, which Decode
  // refuses.
  format.sampleRate = static_cast<int>(Read32(chunk.data() + 4) & 0x7FFFFFFF);
  format.bitsPerSample = Read16(chunk.data() + 14);
  if (format.encoding == kFormatExtensible) {
    if (chunk.size() < kExtensibleFormatChunk) {
      Fail(clipName, "the WAV extensible format chunk is too short");
    }
    // In the extensible layout the encoding field only says "extensible"; the real code is the
    // first two bytes of the sub-format identifier.
    format.encoding = Read16(chunk.data() + kSubFormatOffset);
  }
  return format;
}

float PcmSample(const std::uint8_t* p, int bits) {
  switch (bits) {
    case 8:
      // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -1, 128 becomes 0 and 255
      // becomes 0.9921875.
      return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16:
      // The cast to a signed type restores the sign: 0x8000 becomes -32768 and so -1.
      return static_cast<std::int16_t>(Read16(p)) / 32768.0f;
    case 24: {
      // The three bytes as the top of a 32-bit word keep their sign.
      const std::uint32_t word = (static_cast<std::uint32_t>(p[0]) << 8) |
                                 (static_cast<std::uint32_t>(p[1]) << 16) |
                                 (static_cast<std::uint32_t>(p[2]) << 24);
      // The division is done in double, which holds every 32-bit integer exactly, so rounding
      // happens once, in the cast to float.
      return static_cast<float>(static_cast<std::int32_t>(word) / 2147483648.0);
    }
    default:
      // Only 32 bits can arrive here, since Playable has refused every width without a case above.
      return static_cast<float>(static_cast<std::int32_t>(Read32(p)) / 2147483648.0);
  }
}

float FloatSample(const std::uint8_t* p, int bits) {
  if (bits == 32) {
    std::uint32_t raw = Read32(p);
    float value;
    // Copying the bytes reinterprets the bit pattern without breaking the aliasing rules. NaN and
    // infinity pass through and are replaced in DecodedAudio.
    std::memcpy(&value, &raw, sizeof value);
    return value;
  }
  std::uint64_t raw = Read32(p) | (static_cast<std::uint64_t>(Read32(p + 4)) << 32);
  double value;
  std::memcpy(&value, &raw, sizeof value);
  return static_cast<float>(value);
}

// The readers above treat any width they do not name as their widest one, so this must approve the
// format before they run.
bool Playable(const Format& format) {
  if (format.encoding == kFormatPcm) {
    return format.bitsPerSample == 8 || format.bitsPerSample == 16 || format.bitsPerSample == 24 ||
           format.bitsPerSample == 32;
  }
  if (format.encoding == kFormatFloat) {
    return format.bitsPerSample == 32 || format.bitsPerSample == 64;
  }
  return false;
}

std::vector<float> ReadSamples(std::span<const std::uint8_t> data, const Format& format) {
  const std::size_t bytesPerSample = static_cast<std::size_t>(format.bitsPerSample / 8);
  const std::size_t frameBytes = bytesPerSample * static_cast<std::size_t>(format.channels);
  // Dividing first drops an incomplete last frame: 10 bytes of 16-bit stereo hold 2 frames of 4
  // bytes, so 4 samples are read and 2 bytes ignored. The caller must have ruled out zero channels
  // and zero bits, or frameBytes would be 0.
  const std::size_t count = data.size() / frameBytes * static_cast<std::size_t>(format.channels);
  std::vector<float> samples(count);
  const bool isFloat = format.encoding == kFormatFloat;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* p = data.data() + i * bytesPerSample;
    if (isFloat) {
      samples[i] = FloatSample(p, format.bitsPerSample);
    } else {
      samples[i] = PcmSample(p, format.bitsPerSample);
    }
  }
  return samples;
}

}  // namespace

DecodedAudio WavDecoder::Decode(std::span<const std::uint8_t> bytes, std::string_view clipName) {
  // The length is tested first so that neither comparison reads past the end. The size stored in
  // bytes 4 to 7 is not consulted.
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    Fail(clipName, "not a RIFF WAVE file");
  }
  std::optional<Format> format;
  std::optional<std::span<const std::uint8_t>> data;
  std::size_t offset = 12;
  // The walk ends at the first data chunk, so whatever follows it is not looked at.
  while (offset + kChunkHeader <= bytes.size() && !data) {
    const std::uint8_t* header = bytes.data() + offset;
    const std::size_t size = Read32(header + 4);
    offset += kChunkHeader;
    // Comparing with the bytes left, instead of adding size to offset, cannot overflow; the loop
    // condition guarantees that offset is within the input.
    if (size > bytes.size() - offset) Fail(clipName, "the WAV file is truncated");
    std::span<const std::uint8_t> body = bytes.subspan(offset, size);
    if (std::memcmp(header, "fmt ", 4) == 0) {
      format = ReadFormat(body, clipName);
    } else if (std::memcmp(header, "data", 4) == 0) {
      if (!format) Fail(clipName, "the WAV data comes before its format");
      data = body;
    }
    // A chunk of 5 bytes advances the offset by 6. If the padding byte is absent at the end of the
    // file, the offset passes the end and the loop stops.
    offset += size + (size & 1);  // chunks are padded to even lengths
  }
  if (!format) Fail(clipName, "the WAV file has no format chunk");
  if (!data) Fail(clipName, "the WAV file has no data chunk");
  if (!Playable(*format)) {
    Fail(clipName, "unsupported WAV encoding " + std::to_string(format->encoding) + " with " +
                       std::to_string(format->bitsPerSample) + " bits");
  }
  // This must stay ahead of ReadSamples, which divides by a frame size derived from the channel
  // count.
  if (format->channels != 1 && format->channels != 2) {
    Fail(clipName, "unsupported channel count " + std::to_string(format->channels) +
                       " (mono and stereo are played)");
  }
  if (format->sampleRate < 1) Fail(clipName, "the WAV sample rate is zero");
  try {
    return DecodedAudio(format->sampleRate, format->channels, ReadSamples(*data, *format));
  } catch (const std::invalid_argument& error) {
    Fail(clipName, error.what());
  }
}

}  // namespace engine
