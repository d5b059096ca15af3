#pragma once

#include <atomic>
#include <cstdint>

#include "pbproc/FrameCodec.h"

namespace pbproc {

// The process-wide settings of the four setters. Each is one atomic word, so
// a setter on one thread and a frame on another never race; a frame reads
// them once, at its start.
class CodecSettings {
 public:
  static void SetLittleEndian(bool littleEndian);
  static void SetExpectedFlag(std::uint32_t flag);
  static void SetCompress(bool compress);
  static void SetMagicCode(std::uint32_t code);
  static FrameCodec::Options Current();

 private:
  static std::atomic<bool> littleEndian_;
  static std::atomic<std::uint32_t> expectedFlag_;
  static std::atomic<bool> compress_;
  static std::atomic<std::uint32_t> magicCode_;
};

}  // namespace pbproc
