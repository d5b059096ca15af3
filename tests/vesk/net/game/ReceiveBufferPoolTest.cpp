/*
 * Exercises the pool that hands out receive buffers and takes them back. Its functions are static
 * and its counts outlive a test, so the checks compare with a reading taken just before instead of
 * fixed numbers.
 */
#include <gtest/gtest.h>

#include "vesk/net/game/ReceiveBufferPool.h"

namespace vesktest {
namespace {

using vesk::ReceiveBufferPool;

TEST(ReceiveBufferPoolTest, RecycledBuffersAreReused) {
  auto first = ReceiveBufferPool::SpawnBuffer();
  ASSERT_EQ(first.size(), ReceiveBufferPool::BufferSize);
  // Moving a vector keeps its storage, so meeting this address again after the round trip proves
  // reuse rather than a new allocation.
  const auto* bytes = first.data();
  ReceiveBufferPool::RecycleBuffer(std::move(first));
  const std::size_t allocated = ReceiveBufferPool::Allocated();
  const std::size_t pooled = ReceiveBufferPool::Pooled();
  auto again = ReceiveBufferPool::SpawnBuffer();
  EXPECT_EQ(again.data(), bytes);
  EXPECT_EQ(ReceiveBufferPool::Allocated(), allocated);
  EXPECT_EQ(ReceiveBufferPool::Pooled(), pooled - 1);
  ReceiveBufferPool::RecycleBuffer(std::move(again));
}

TEST(ReceiveBufferPoolTest, AnEmptyPoolMakesANewBuffer) {
  std::vector<std::vector<std::uint8_t>> taken;
  // Holding on to the drained buffers keeps the pool empty, which forces the next spawn to
  // allocate.
  while (ReceiveBufferPool::Pooled() > 0) {
    taken.push_back(ReceiveBufferPool::SpawnBuffer());
  }
  const std::size_t allocated = ReceiveBufferPool::Allocated();
  taken.push_back(ReceiveBufferPool::SpawnBuffer());
  EXPECT_EQ(ReceiveBufferPool::Allocated(), allocated + 1);
  EXPECT_EQ(taken.back().size(), ReceiveBufferPool::BufferSize);
  const std::size_t count = taken.size();
  for (auto& buffer : taken) {
    ReceiveBufferPool::RecycleBuffer(std::move(buffer));
  }
  // The pool was empty, so it now holds exactly what was returned, the newly made buffer included.
  EXPECT_EQ(ReceiveBufferPool::Pooled(), count);
}

TEST(ReceiveBufferPoolTest, BuffersOfAnotherSizeAreNotPooled) {
  const std::size_t pooled = ReceiveBufferPool::Pooled();
  ReceiveBufferPool::RecycleBuffer(std::vector<std::uint8_t>(10));
  ReceiveBufferPool::RecycleBuffer({});
  EXPECT_EQ(ReceiveBufferPool::Pooled(), pooled);
}

}  // namespace
}  // namespace vesktest
