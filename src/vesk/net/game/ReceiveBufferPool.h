#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vesk {

// The receive buffers of every socket: steady traffic reuses them instead of
// allocating. Used from the socket threads and the main thread.
class ReceiveBufferPool {
 public:
  static constexpr std::size_t BufferSize = 5000;

  // A pooled buffer of BufferSize bytes, or a new one when the pool is empty.
  static std::vector<std::uint8_t> SpawnBuffer();
  // Takes a buffer back; one of another size is released instead.
  static void RecycleBuffer(std::vector<std::uint8_t> buffer);

  // Buffers made so far, and those waiting in the pool: while no chunk is in
  // flight the two are equal.
  static std::size_t Allocated();
  static std::size_t Pooled();
};

}  // namespace vesk
