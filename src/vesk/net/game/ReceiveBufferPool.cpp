/*
 * Keeps receive buffers in one process-wide, mutex-guarded stack: SpawnBuffer takes the last one
 * returned or makes a new one, and RecycleBuffer puts it back.
 */
#include "vesk/net/game/ReceiveBufferPool.h"

#include <mutex>
#include <utility>

namespace vesk {
namespace {

struct Pool {
  std::mutex mutex;
  std::vector<std::vector<std::uint8_t>> buffers;
  std::size_t allocated = 0;
};

Pool& SharedPool() {
  // Never deleted, so a thread still recycling a buffer during program exit does not meet a
  // destroyed pool.
  static Pool* pool = new Pool();
  return *pool;
}

}  // namespace

std::vector<std::uint8_t> ReceiveBufferPool::SpawnBuffer() {
  Pool& pool = SharedPool();
  {
    std::lock_guard lock(pool.mutex);
    if (!pool.buffers.empty()) {
      std::vector<std::uint8_t> buffer = std::move(pool.buffers.back());
      pool.buffers.pop_back();
      return buffer;
    }
    pool.allocated += 1;
  }
  // Made after the lock is released, so allocating and zeroing 5000 bytes does not hold up other
  // threads.
  return std::vector<std::uint8_t>(BufferSize);
}

void ReceiveBufferPool::RecycleBuffer(std::vector<std::uint8_t> buffer) {
  if (buffer.size() != BufferSize) {
    return;
  }
  Pool& pool = SharedPool();
  std::lock_guard lock(pool.mutex);
  pool.buffers.push_back(std::move(buffer));
}

std::size_t ReceiveBufferPool::Allocated() {
  Pool& pool = SharedPool();
  std::lock_guard lock(pool.mutex);
  return pool.allocated;
}

std::size_t ReceiveBufferPool::Pooled() {
  Pool& pool = SharedPool();
  std::lock_guard lock(pool.mutex);
  return pool.buffers.size();
}

}  // namespace vesk
