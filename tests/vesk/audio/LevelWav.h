#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace soundtest {

// A mono 48 kHz float WAV of one steady level: the level heard is the
// volume the manager set, times the level.
inline std::vector<std::uint8_t> LevelWav(float level, double seconds) {
  const auto frames = static_cast<std::uint32_t>(seconds * 48000);
  std::vector<std::uint8_t> out;
  auto put = [&out](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  put(36 + frames * 4, 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put(16, 4);
  put(3, 2);
  put(1, 2);
  put(48000, 4);
  put(48000 * 4, 4);
  put(4, 2);
  put(32, 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put(frames * 4, 4);
  std::uint32_t raw;
  std::memcpy(&raw, &level, 4);
  for (std::uint32_t i = 0; i < frames; ++i) put(raw, 4);
  return out;
}

}  // namespace soundtest
