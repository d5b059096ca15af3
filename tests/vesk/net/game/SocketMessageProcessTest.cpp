/*
 * Tests the assembler that turns a stream of received chunks back into frames. AddData queues a
 * chunk with its count of valid bytes, IncomingData assembles what is queued, and finished frames
 * go to the registered callbacks, here into frames_. The tests vary where the stream is cut, put
 * garbage in it and clear the processor at awkward moments. Others compare pool counts to show
 * that chunk buffers are given back.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "vesk/net/game/ReceiveBufferPool.h"
#include "vesk/net/game/SocketMessageProcess.h"

namespace vesktest {
namespace {

using Bytes = std::vector<std::uint8_t>;
using vesk::ReceiveBufferPool;
using vesk::SocketMessageProcess;

// A frame as the assembler sees it: marker, length, five header bytes, body.
Bytes RawFrame(std::size_t bodySize, std::uint8_t tag) {
  // The length is stored low byte first and leaves out the eight header bytes: a body of 300
  // (0x012C) is written as 2C 01 and the frame is 308 bytes long. The field has 16 bits, so
  // bodySize must not exceed 65535.
  Bytes frame = {0x1C,
                 static_cast<std::uint8_t>(bodySize & 0xFF),
                 static_cast<std::uint8_t>(bodySize >> 8),
                 tag,
                 0,
                 0,
                 0,
                 0};
  for (std::size_t i = 0; i < bodySize; ++i) {
    // The values wrap at 256 and may equal the marker: with tag 1 the body byte at index 27 is
    // 0x1C. Frames must therefore be found by length, not by searching for markers.
    frame.push_back(static_cast<std::uint8_t>(tag + i));
  }
  return frame;
}

Bytes Joined(const std::vector<Bytes>& parts) {
  Bytes all;
  for (const auto& part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

class SocketMessageProcessTest : public ::testing::Test {
 protected:
  SocketMessageProcessTest() {
    process_.AddSendMessageCallback([this](const Bytes& frame) { frames_.push_back(frame); });
  }

  // Feeds `stream` in chunks of the given sizes (the last repeats), each in
  // a pooled buffer when it fits, as the socket delivers them.
  void Feed(const Bytes& stream, std::vector<std::size_t> sizes) {
    std::size_t at = 0;
    for (std::size_t i = 0; at < stream.size(); ++i) {
      // With sizes {2, 1, 5000} the chunks are 2, 1, then 5000 until the stream runs out, the last
      // one cut to what remains. The list must not be empty, and its last size must be above zero
      // or the loop would not advance.
      const std::size_t size = std::min(sizes[std::min(i, sizes.size() - 1)], stream.size() - at);
      Bytes chunk =
          size <= ReceiveBufferPool::BufferSize ? ReceiveBufferPool::SpawnBuffer() : Bytes(size);
      std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(at), size, chunk.begin());
      // A pooled buffer is usually longer than its data, so the valid count travels with it.
      process_.AddData(std::move(chunk), static_cast<std::int32_t>(size));
      at += size;
    }
  }

  SocketMessageProcess process_;
  std::vector<Bytes> frames_;
};

// One way of cutting the stream. The name becomes part of the test's name, so it has to be unique
// and made of letters, digits or underscores.
struct Split {
  const char* name;
  std::vector<std::size_t> chunks;
};

class SplitTest : public SocketMessageProcessTest, public ::testing::WithParamInterface<Split> {};

// Whatever the chunking, the same frames come out once each, in order.
TEST_P(SplitTest, EveryFrameOnceInOrder) {
  // The bodies include both ends of the length field, 0 and 65535, and small frames follow large
  // ones so that a wrong length would upset the next frame.
  const std::vector<Bytes> sent = {RawFrame(0, 1),     RawFrame(5, 2), RawFrame(300, 3),
                                   RawFrame(65535, 4), RawFrame(1, 5), RawFrame(4096, 6)};
  Feed(Joined(sent), GetParam().chunks);
  process_.IncomingData();
  EXPECT_EQ(frames_, sent);
  EXPECT_EQ(process_.PendingBytes(), 0u);
}

// OneChunkEach lists body size plus 8 for each of the six frames, such as 300 + 8 = 308.
// LengthFieldSplit cuts between the two length bytes, and HeaderSplit stops one byte short of the
// first header. The 2000000 is cut to the stream's 69985 bytes, so everything arrives as a single
// chunk.
INSTANTIATE_TEST_SUITE_P(Chunks, SplitTest,
                         ::testing::Values(Split{"OneChunkEach", {8, 13, 308, 65543, 9, 4104}},
                                           Split{"SingleBytes", {1}},
                                           Split{"LengthFieldSplit", {2, 1, 5000}},
                                           Split{"HeaderSplit", {7, 2, 3, 4999}},
                                           Split{"PooledSize", {5000}},
                                           Split{"ThreeChunksPerFrame", {3, 4, 1}},
                                           Split{"LargerThanTheBuffer", {2000000}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A chunk larger than the assembly buffer (another transport may hand one
// over) is taken in steps, losing nothing.
TEST_F(SocketMessageProcessTest, ChunkLargerThanTheBuffer) {
  std::vector<Bytes> sent;
  for (int i = 0; i < 20; ++i) {
    sent.push_back(RawFrame(65535 - static_cast<std::size_t>(i), static_cast<std::uint8_t>(i)));
  }
  const Bytes stream = Joined(sent);
  // Guards the premise: the twenty frames come to 1310670 bytes, and if the assembly buffer grew
  // past that, the test would no longer exercise the stepwise path.
  ASSERT_GT(stream.size(), SocketMessageProcess::BufferSize);
  process_.AddData(stream, static_cast<std::int32_t>(stream.size()));
  process_.IncomingData();
  EXPECT_EQ(frames_, sent);
}

TEST_F(SocketMessageProcessTest, FramesArriveOnlyWithTheirLastByte) {
  const Bytes frame = RawFrame(20, 7);
  Feed(Bytes(frame.begin(), frame.begin() + 5), {5});
  process_.IncomingData();
  // The frame has 28 bytes. The first 5 do not complete a header, and these 22 complete it but
  // leave the body one byte short, so 27 stay pending.
  Feed(Bytes(frame.begin() + 5, frame.end() - 1), {100});
  process_.IncomingData();
  EXPECT_TRUE(frames_.empty());
  EXPECT_EQ(process_.PendingBytes(), frame.size() - 1);
  Feed(Bytes(frame.end() - 1, frame.end()), {1});
  process_.IncomingData();
  EXPECT_EQ(frames_, std::vector<Bytes>{frame});
}

TEST_F(SocketMessageProcessTest, BytesWithoutTheMarkerAreDroppedOnceAHeaderHasArrived) {
  Feed(Bytes{0x01, 0x02, 0x03}, {3});
  process_.IncomingData();
  EXPECT_EQ(process_.PendingBytes(), 3u);  // fewer than eight wait, whatever they are
  // Three waiting bytes and these five make up a full header, whose first byte is 0x01 and not
  // 0x1C, so the marker check can now fail.
  Feed(Joined({Bytes{0x04, 0x05, 0x06, 0x07, 0x08}, RawFrame(2, 1)}), {100});
  process_.IncomingData();
  EXPECT_TRUE(frames_.empty());  // the frame behind the garbage went with it
  EXPECT_EQ(process_.PendingBytes(), 0u);
  Feed(RawFrame(3, 9), {100});
  process_.IncomingData();
  EXPECT_EQ(frames_, std::vector<Bytes>{RawFrame(3, 9)});
}

TEST_F(SocketMessageProcessTest, GarbageAfterAFrameDropsOnlyWhatFollows) {
  Feed(Joined({RawFrame(4, 1), Bytes(10, 0xEE)}), {100});
  // This frame is queued before anything is assembled, yet it survives because it has a chunk of
  // its own: the drop ends with the chunk that held the garbage.
  Feed(RawFrame(4, 2), {100});
  process_.IncomingData();
  EXPECT_EQ(frames_, (std::vector<Bytes>{RawFrame(4, 1), RawFrame(4, 2)}));
}

TEST_F(SocketMessageProcessTest, NothingIsAssembledBeforeIncomingData) {
  Feed(RawFrame(4, 1), {100});
  EXPECT_TRUE(frames_.empty());
  process_.IncomingData();
  EXPECT_EQ(frames_.size(), 1u);
}

TEST_F(SocketMessageProcessTest, OnlyTheValidBytesOfAChunkCount) {
  Bytes chunk = RawFrame(2, 1);
  chunk.resize(100, 0x1C);  // bytes past the valid count look like a frame start
  process_.AddData(chunk, 10);
  // Chunks with a zero or negative count add nothing. Had their bytes been taken, PendingBytes
  // would not be 0 at the end.
  process_.AddData(Bytes(5, 0x1C), 0);
  process_.AddData(Bytes(5, 0x1C), -3);
  process_.IncomingData();
  EXPECT_EQ(frames_, std::vector<Bytes>{RawFrame(2, 1)});
  EXPECT_EQ(process_.PendingBytes(), 0u);
}

// Buffers allocated but not in the pool at the moment. Other holders may exist, so the tests use
// the change between two readings, not the value itself.
long long BuffersOut() {
  return static_cast<long long>(ReceiveBufferPool::Allocated()) -
         static_cast<long long>(ReceiveBufferPool::Pooled());
}

TEST_F(SocketMessageProcessTest, ChunksGoBackToThePool) {
  const long long out = BuffersOut();
  // Two frames of 18 bytes make 36, cut into 5, 5, 5 and 21, hence four buffers out.
  Feed(Joined({RawFrame(10, 1), RawFrame(10, 2)}), {5, 5, 5, 100});
  EXPECT_EQ(BuffersOut(), out + 4);
  process_.IncomingData();
  EXPECT_EQ(BuffersOut(), out);
  Feed(RawFrame(10, 3), {100});
  EXPECT_EQ(BuffersOut(), out + 1);
  process_.Clear();  // queued chunks too
  EXPECT_EQ(BuffersOut(), out);
  Feed(RawFrame(10, 3), {100});  // and chunks that arrive after a clear
  EXPECT_EQ(BuffersOut(), out);
}

TEST_F(SocketMessageProcessTest, QueuedChunksGoBackWhenTheProcessorGoes) {
  const long long out = BuffersOut();
  {
    // IncomingData is not called, so the chunk is still queued at the end of the scope and the
    // destructor has to return it.
    SocketMessageProcess process;
    process.AddData(ReceiveBufferPool::SpawnBuffer(), 10);
    EXPECT_EQ(BuffersOut(), out + 1);
  }
  EXPECT_EQ(BuffersOut(), out);
}

TEST_F(SocketMessageProcessTest, ClearStopsEverything) {
  Feed(RawFrame(10, 1), {100});
  // Clear is final, not a reset: it discards the queued frame, and afterwards neither new chunks
  // nor a direct SendMessage reach the callback.
  process_.Clear();
  process_.IncomingData();
  Feed(RawFrame(10, 2), {100});
  process_.IncomingData();
  process_.SendMessage(RawFrame(0, 3));
  EXPECT_TRUE(frames_.empty());
  EXPECT_EQ(process_.PendingBytes(), 0u);
}

TEST_F(SocketMessageProcessTest, AHandlerMayClearBetweenFrames) {
  SocketMessageProcess process;
  int calls = 0;
  process.AddSendMessageCallback([&](const Bytes&) {
    calls += 1;
    process.Clear();
  });
  // Adding 100 makes an unwanted call visible. A final count of 1 shows that the clear stopped the
  // second handler for the same frame as well as the frames behind it.
  process.AddSendMessageCallback([&](const Bytes&) { calls += 100; });
  Bytes stream = ReceiveBufferPool::SpawnBuffer();
  const Bytes frames = Joined({RawFrame(1, 1), RawFrame(1, 2)});
  std::copy(frames.begin(), frames.end(), stream.begin());
  // Two frames of 9 bytes share this chunk and a third has its own, so the clear has to hold both
  // within a chunk and across queued ones.
  process.AddData(std::move(stream), 18);
  process.AddData(RawFrame(1, 3), 9);
  process.IncomingData();
  EXPECT_EQ(calls, 1);
}

TEST_F(SocketMessageProcessTest, HandlersAddedAndRemoved) {
  int second = 0;
  // The returned id is what removes a handler. The fixture's own handler stays registered, so it
  // sees both frames while this one counts just the first.
  const int id = process_.AddSendMessageCallback([&](const Bytes&) { second += 1; });
  process_.SendMessage(RawFrame(0, 1));
  process_.RemoveSendMessageCallback(id);
  process_.SendMessage(RawFrame(0, 2));
  EXPECT_EQ(second, 1);
  EXPECT_EQ(frames_.size(), 2u);
}

}  // namespace
}  // namespace vesktest
