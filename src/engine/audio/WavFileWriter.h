#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>

namespace engine {

// Writes the mix to a 16-bit PCM stereo WAV file at 48 kHz. The header is
// brought up to date after every write, so the file is whole even when the
// process stops without closing it.
class WavFileWriter {
 public:
  // Throws std::runtime_error naming the file when it cannot be created.
  explicit WavFileWriter(const std::filesystem::path& path);
  WavFileWriter(const WavFileWriter&) = delete;
  WavFileWriter& operator=(const WavFileWriter&) = delete;

  // Interleaved stereo samples; values are held to [-1, 1]. Throws
  // std::runtime_error when the file cannot be written.
  void Write(std::span<const float> samples);
  std::uint64_t FramesWritten() const { return frames_; }

 private:
  void WriteHeader();

  std::filesystem::path path_;
  std::ofstream out_;
  std::uint64_t frames_ = 0;
};

}  // namespace engine
