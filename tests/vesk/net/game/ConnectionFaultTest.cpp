/*
 * Puts the game's TCP client and frame processor through bad input, odd chunking, back pressure
 * and repeated reconnects against a real loopback server. Socket threads hand chunks to each
 * probe's processor, and the frames stepped by PumpUntil turn them into decoded messages, so a
 * test has to keep pumping to see any. The server is told how to misbehave before the send it
 * should affect. Expected bodies are generated from ids or seeds, so a lost, mixed or reordered
 * byte shows up.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "vesk/net/game/GameNetTest.h"
#include "vesk/net/game/ReceiveBufferPool.h"

namespace vesktest {
namespace {

using vesk::ReceiveBufferPool;
using vesk::gameserver::Misbehaviour;

// For /proc/self/fd the count includes the descriptor that the iteration itself holds open. Counts
// taken this way can still be compared, as each has the same extra one.
std::size_t Entries(const char* folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) {
    count += 1;
  }
  return count;
}

// Signed, because the two counts are read one after the other while socket threads may be moving
// buffers; a brief mismatch then gives a negative number and not a huge one.
long long BuffersInUse() {
  return static_cast<long long>(ReceiveBufferPool::Allocated()) -
         static_cast<long long>(ReceiveBufferPool::Pooled());
}

// The same seed gives the same bytes, so a test can rebuild an expected body instead of keeping
// it.
Bytes Random(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  Bytes body(size);
  for (auto& byte : body) {
    byte = static_cast<std::uint8_t>(random());
  }
  return body;
}

class ConnectionFaultTest : public GameNetTest {
 protected:
  // Waits for both ends, since the client can report success before the server has registered the
  // connection that later sends go to. It expects exactly one open connection, so an earlier one
  // must be gone. The checks are EXPECT because ASSERT cannot be used in a function that returns a
  // value.
  ClientProbe& Connected() {
    ClientProbe& probe = Probe();
    probe.client.Connect("127.0.0.1", server_.Port());
    EXPECT_TRUE(PumpUntil([&] { return probe.Connects() == std::vector<bool>{true}; }));
    EXPECT_TRUE(PumpUntil([&] { return server_.OpenConnections() == 1; }));
    return probe;
  }

  // The encoded result is dereferenced unchecked, so the body must be at most 65535 bytes.
  void Send(ClientProbe& probe, std::uint16_t id, std::uint16_t index, const Bytes& body) {
    probe.client.SendMessageToServer(*vesk::pbproc::api::encode(body, id, index));
  }
};

TEST_F(ConnectionFaultTest, GarbageIsDroppedAndTheNextFrameGetsThrough) {
  ClientProbe& probe = Connected();
  server_.Misbehave(Misbehaviour::Garbage);
  ASSERT_TRUE(PumpUntil([&] { return probe.Chunks() == 1; }));
  player_.Step(0);
  // Garbage kept in the buffer would stand in front of the next frame, so it must be gone before
  // the good one is sent.
  EXPECT_EQ(probe.process.PendingBytes(), 0u);
  server_.Send(7, BytesOf("after the garbage"));
  ASSERT_TRUE(PumpUntil([&] { return probe.Frames().size() == 1; }));
  EXPECT_EQ(probe.Frames()[0].body, BytesOf("after the garbage"));
  EXPECT_TRUE(probe.Closes().empty());
  EXPECT_TRUE(probe.client.IsConnected());
}

TEST_F(ConnectionFaultTest, FrameWhoseBodyDoesNotDecodeIsCountedAndTheStreamGoesOn) {
  ClientProbe& probe = Connected();
  // A well-framed body that claims compression but holds none.
  server_.SendRaw(Bytes{0x1C, 0x04, 0x00, 0x09, 0x00, 0x01, 0x00, 0x80, 'n', 'o', 'p', 'e'});
  // The bad frame's length of 4 matches its four body bytes, so its end is known and this frame
  // can be found behind it.
  server_.Send(8, BytesOf("fine"));
  ASSERT_TRUE(PumpUntil([&] { return probe.Frames().size() == 1; }));
  EXPECT_EQ(probe.Undecoded(), 1);
  EXPECT_EQ(probe.Frames()[0].body, BytesOf("fine"));
  EXPECT_TRUE(probe.client.IsConnected());
}

TEST_F(ConnectionFaultTest, ServerThatDisappearsMidFrame) {
  ClientProbe& probe = Connected();
  server_.Misbehave(Misbehaviour::CloseMidFrame);
  server_.Send(9, Bytes(100, 0x42));
  ASSERT_TRUE(PumpUntil([&] { return !probe.Closes().empty(); }));
  // The close is recorded on a socket thread, possibly after the last frame had handled its data,
  // so one more frame processes what arrived before it.
  player_.Step(0);
  EXPECT_EQ(probe.Closes(),
            std::vector<std::string>{"NetWork, ReceiveCallback Error:{socket disconnect}"});
  EXPECT_TRUE(probe.Frames().empty());
  EXPECT_EQ(probe.process.PendingBytes(), 54u);  // half of the 108-byte frame
}

TEST_F(ConnectionFaultTest, FramesSplitIntoSingleBytes) {
  ClientProbe& probe = Connected();
  server_.Misbehave(Misbehaviour::OneByteChunks);
  for (std::uint16_t id = 1; id <= 5; ++id) {
    // Bodies of 10 to 50 bytes, each filled with its own id, reveal bytes that land in the wrong
    // frame.
    server_.Send(id, Bytes(id * 10u, static_cast<std::uint8_t>(id)));
  }
  ASSERT_TRUE(PumpUntil([&] { return probe.Frames().size() == 5; }));
  for (std::uint16_t id = 1; id <= 5; ++id) {
    EXPECT_EQ(probe.Frames()[id - 1].id, id);
    EXPECT_EQ(probe.Frames()[id - 1].index, id);
    EXPECT_EQ(probe.Frames()[id - 1].body, Bytes(id * 10u, static_cast<std::uint8_t>(id)));
  }
}

TEST_F(ConnectionFaultTest, ManyFramesInOneChunk) {
  ClientProbe& probe = Connected();
  std::vector<std::pair<std::uint16_t, Bytes>> batch;
  for (std::uint16_t i = 0; i < 60; ++i) {
    batch.emplace_back(i, BytesOf("message " + std::to_string(i)));
  }
  server_.SendBatch(batch);
  ASSERT_TRUE(PumpUntil([&] { return probe.Frames().size() == 60; }));
  // Sixty frames in fewer than sixty chunks means that at least one chunk held data of more than
  // one frame.
  EXPECT_LT(probe.Chunks(), 60);
  for (std::uint16_t i = 0; i < 60; ++i) {
    EXPECT_EQ(probe.Frames()[i].id, i);
    EXPECT_EQ(probe.Frames()[i].index, i + 1);
    EXPECT_EQ(probe.Frames()[i].body, BytesOf("message " + std::to_string(i)));
  }
}

TEST_F(ConnectionFaultTest, LargestBodyBothWays) {
  ClientProbe& probe = Connected();
  const Bytes body = Random(65535, 11);
  Send(probe, 3, 1, body);  // echoed
  ASSERT_TRUE(PumpUntil([&] { return probe.Frames().size() == 1; }));
  ASSERT_EQ(server_.Received().size(), 1u);
  EXPECT_EQ(server_.Received()[0].body, body);
  EXPECT_EQ(probe.Frames()[0].body, body);
  EXPECT_GE(probe.Chunks(), 14);  // 65,543 bytes in chunks of at most 5,000
}

TEST_F(ConnectionFaultTest, IndexSkipsAndRepeatsAsTheServerWasTold) {
  ClientProbe& probe = Connected();
  server_.Send(1, {});
  server_.Send(1, {});
  server_.Misbehave(Misbehaviour::SkipIndex);
  server_.Send(1, {});
  server_.Misbehave(Misbehaviour::RepeatIndex);
  server_.Send(1, {});
  server_.Send(1, {});
  ASSERT_TRUE(PumpUntil([&] { return probe.Frames().size() == 5; }));
  std::vector<std::uint16_t> indexes;
  for (const auto& frame : probe.Frames()) {
    indexes.push_back(frame.index);
  }
  // The first two sends take 1 and 2, the skip passes over 3 to 4, the repeat sends 4 again and
  // the last goes on to 5. The client delivers them all without judging the index.
  EXPECT_EQ(indexes, (std::vector<std::uint16_t>{1, 2, 4, 4, 5}));
}

// Sends go out whole and in call order even when the peer stops reading and
// each write only gets part of the way.
TEST_F(ConnectionFaultTest, SendsStayWholeAndInOrderUnderBackPressure) {
  ClientProbe& probe = Connected();
  server_.Misbehave(Misbehaviour::Stall);
  constexpr int kFrames = 200;
  // 200 frames of 65,543 bytes are about 13 MB, handed over while the server is not reading.
  for (int i = 0; i < kFrames; ++i) {
    Send(probe, static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i + 1),
         Random(65535, static_cast<unsigned>(i)));
  }
  server_.Misbehave(Misbehaviour::Resume);
  // No frames are stepped here, so the remaining sends must drain without the main thread's help.
  // An undecoded frame or a lost connection also ends the wait, so a failure shows at once and not
  // at the time limit.
  ASSERT_TRUE(server_.WaitUntil([&] {
    return server_.Received().size() == kFrames || server_.UndecodedFrames() > 0 ||
           server_.OpenConnections() == 0;
  }));
  EXPECT_EQ(server_.UndecodedFrames(), 0);
  const auto received = server_.Received();
  ASSERT_EQ(received.size(), static_cast<std::size_t>(kFrames));
  for (int i = 0; i < kFrames; ++i) {
    EXPECT_EQ(received[i].index, i + 1);
    EXPECT_EQ(received[i].body, Random(65535, static_cast<unsigned>(i))) << i;
  }
}

TEST_F(ConnectionFaultTest, ThousandConnectAndCloseCyclesLeakNothing) {
  {
    // One full cycle before the baseline, so that whatever is set up once on first use is not
    // counted as a leak. Drop destroys the probe, and the reference must not be used after it.
    ClientProbe& warmUp = Connected();
    warmUp.client.Close();
    Drop(warmUp);
  }
  ASSERT_TRUE(PumpUntil([&] { return server_.OpenConnections() == 0; }));
  ASSERT_TRUE(PumpUntil([&] { return BuffersInUse() == 0; })) << BuffersInUse();
  const std::size_t descriptors = Entries("/proc/self/fd");
  const std::size_t threads = Entries("/proc/self/task");

  int serverCloses = 0;
  for (int cycle = 0; cycle < 1000; ++cycle) {
    ClientProbe& probe = Probe();
    probe.client.Connect("127.0.0.1", server_.Port());
    ASSERT_TRUE(PumpUntil([&] { return probe.Connects() == std::vector<bool>{true}; })) << cycle;
    if (cycle % 2 == 0) {
      probe.client.Close();
    } else {
      // The warm-up was connection 1 and cycles count from 0, so cycle 1 waits for the third.
      // Without the wait, the close order could come before the server has this connection.
      ASSERT_TRUE(PumpUntil([&] { return server_.ConnectionsAccepted() == cycle + 2; }));
      server_.Misbehave(Misbehaviour::Close);
      ASSERT_TRUE(PumpUntil([&] { return !probe.Closes().empty(); })) << cycle;
      EXPECT_EQ(probe.Closes(),
                std::vector<std::string>{"NetWork, ReceiveCallback Error:{socket disconnect}"});
      serverCloses += 1;
    }
    // Otherwise finished probes would pile up in the fixture and be driven in every later frame.
    Drop(probe);
  }
  ASSERT_TRUE(PumpUntil([&] { return server_.OpenConnections() == 0; }));
  EXPECT_EQ(server_.ConnectionsAccepted(), 1001);
  EXPECT_EQ(serverCloses, 500);
  EXPECT_TRUE(PumpUntil([&] { return BuffersInUse() == 0; })) << BuffersInUse();
  // Descriptors may be closed on other threads a little later, so the count gets time to return to
  // the baseline.
  EXPECT_TRUE(PumpUntil([&] { return Entries("/proc/self/fd") == descriptors; }))
      << Entries("/proc/self/fd") << " descriptors, " << descriptors << " before";
  EXPECT_EQ(Entries("/proc/self/task"), threads);
  const auto lines = Logged();
  // One line for each of the 1000 cycles and the warm-up: closing logs exactly once whichever side
  // began it.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Net,Connected"), 1001);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "-----NetWork, Close------"), 1001);
}

}  // namespace
}  // namespace vesktest
