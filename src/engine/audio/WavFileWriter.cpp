/*
 * Converts float samples to 16-bit integers and appends them to a file that begins with a 44-byte
 * header. The constructor writes a header for zero frames, and each Write appends its data, raises
 * the frame count and rewrites the header from that count. The count therefore has to change
 * before the header is written.
 */
#include "engine/audio/WavFileWriter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "engine/audio/AudioFormat.h"

namespace engine {
namespace {

constexpr std::uint32_t kHeaderBytes = 44;
constexpr std::uint16_t kBitsPerSample = 16;
// Two channels of 16 bits make 4 bytes per frame.
constexpr std::uint32_t kFrameBytes = AudioFormat::kChannels * kBitsPerSample / 8;
// A RIFF file counts its length in 32 bits.
constexpr std::uint64_t kMostDataBytes = 0xFFFFFFFFull - kHeaderBytes;

void Put16(std::vector<char>& out, std::uint16_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8));
}

void Put32(std::vector<char>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift));
}

void PutTag(std::vector<char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

WavFileWriter::WavFileWriter(const std::filesystem::path& path)
    : path_(path), out_(path, std::ios::binary | std::ios::trunc) {
  if (!out_) throw std::runtime_error("cannot create the audio file " + path.string());
  WriteHeader();
}

void WavFileWriter::Write(std::span<const float> samples) {
  const std::uint64_t frames = samples.size() / AudioFormat::kChannels;
  // Checked before anything is written, so a refused call leaves the file and the frame count as
  // they were.
  if ((frames_ + frames) * kFrameBytes > kMostDataBytes) {
    throw std::runtime_error("the audio file " + path_.string() + " is full (4 GiB)");
  }
  std::vector<char> bytes;
  bytes.reserve(frames * kFrameBytes);
  for (std::size_t i = 0; i < frames * AudioFormat::kChannels; ++i) {
    const float sample = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
    // Scaling by 32767 keeps +1 within 16 bits; -1 becomes -32767 and 0.5 becomes 16384.
    const long value = std::lround(sample * 32767.0f);
    Put16(bytes, static_cast<std::uint16_t>(static_cast<std::int16_t>(value)));
  }
  // WriteHeader leaves the position just behind the header, so without this seek the new data
  // would overwrite the first samples.
  out_.seekp(0, std::ios::end);
  out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  frames_ += frames;
  WriteHeader();
  // A stream keeps its failed state, so one test covers the seek, the data and the header.
  if (!out_) throw std::runtime_error("cannot write the audio file " + path_.string());
}

void WavFileWriter::WriteHeader() {
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames_ * kFrameBytes);
  std::vector<char> header;
  PutTag(header, "RIFF");
  // The RIFF length leaves out its own 8 leading bytes: one frame gives 44 - 8 + 4 = 40.
  Put32(header, kHeaderBytes - 8 + dataBytes);
  PutTag(header, "WAVE");
  PutTag(header, "fmt ");
  Put32(header, 16);
  Put16(header, 1);  // integer PCM
  Put16(header, AudioFormat::kChannels);
  Put32(header, AudioFormat::kSampleRate);
  Put32(header, AudioFormat::kSampleRate * kFrameBytes);
  Put16(header, kFrameBytes);
  Put16(header, kBitsPerSample);
  PutTag(header, "data");
  Put32(header, dataBytes);
  out_.seekp(0);
  out_.write(header.data(), static_cast<std::streamsize>(header.size()));
  out_.flush();
}

}  // namespace engine
