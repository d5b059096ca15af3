/*
 * Runs the game's TCP client against a local server and against a listener that does not accept.
 * Probes record the client's connects, closes and frames, and the tests pump player frames until a
 * record appears or a set amount of frame time has passed. Together they fix which failures arrive
 * as a close, which as a failed connect, and which are merely logged.
 */
#include <gtest/gtest.h>

#include <string>

#include "vesk/net/game/GameNetTest.h"
#include "vesk/net/game/StalledListener.h"

namespace vesktest {
namespace {

using vesk::gameserver::Misbehaviour;

class TcpClientTest : public GameNetTest {
 protected:
  Bytes Frame(std::uint16_t id, std::uint16_t index, const Bytes& body) {
    return *vesk::pbproc::api::encode(body, id, index);
  }

  // Waits for both ends, because the client can learn of the connection before the server has
  // accepted it, and later steps tell the server to act on it. The checks are EXPECT because
  // ASSERT needs a function that returns void.
  ClientProbe& Connected() {
    ClientProbe& probe = Probe();
    probe.client.Connect("127.0.0.1", server_.Port());
    EXPECT_TRUE(PumpUntil([&] { return !probe.Connects().empty(); }));
    EXPECT_TRUE(PumpUntil([&] { return server_.ConnectionsAccepted() > 0; }));
    return probe;
  }
};

TEST_F(TcpClientTest, ConnectsAndExchangesFrames) {
  ClientProbe& probe = Connected();
  EXPECT_EQ(probe.Connects(), std::vector<bool>{true});
  EXPECT_TRUE(probe.client.IsConnected());
  EXPECT_TRUE(WasLogged("Net,Connected"));
  for (std::uint16_t i = 1; i <= 3; ++i) {
    probe.client.SendMessageToServer(Frame(100 + i, i, BytesOf("ping " + std::to_string(i))));
  }
  ASSERT_TRUE(PumpUntil([&] { return probe.Frames().size() == 3; }));
  for (std::uint16_t i = 1; i <= 3; ++i) {
    const auto& frame = probe.Frames()[i - 1];
    EXPECT_EQ(frame.id, 100 + i);
    EXPECT_EQ(frame.index, i);  // the server numbers its own frames
    EXPECT_EQ(frame.body, BytesOf("ping " + std::to_string(i)));
  }
  const auto received = server_.Received();
  // Stops the test here on a short list, since the next line indexes element 2.
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[2].index, 3);
  EXPECT_TRUE(probe.Closes().empty());
}

TEST_F(TcpClientTest, RefusedConnectionIsReportedAsAClose) {
  ClientProbe& probe = Probe();
  probe.client.Connect("127.0.0.1", StalledListener::RefusedPort());
  ASSERT_TRUE(PumpUntil([&] { return !probe.Closes().empty(); }));
  // A refused connect comes through the close event and raises no connect event. A connect that
  // cannot even start does the opposite, as the port 70000 test shows.
  EXPECT_EQ(probe.Closes(),
            std::vector<std::string>{"NetWork, ConnectCallback Error:Connection refused"});
  EXPECT_TRUE(probe.Connects().empty());
  EXPECT_FALSE(probe.client.IsWaitForConnect());
}

TEST_F(TcpClientTest, ListenerThatNeverAcceptsTimesOutOnFrameTime) {
  StalledListener listener;
  ClientProbe& probe = Probe();
  probe.client.Connect("127.0.0.1", listener.Port());
  // The limit is ten seconds of frame time: 9.9 leaves the connect pending, and 0.2 more makes
  // 10.1 and passes it.
  RunFor(9.9);
  EXPECT_TRUE(probe.Closes().empty());
  EXPECT_TRUE(probe.client.IsWaitForConnect());
  RunFor(0.2);
  EXPECT_EQ(probe.Closes(), std::vector<std::string>{"NetWork, Connect TimeOut."});
  // Thirty more seconds would let a timer that was not stopped fire again.
  RunFor(30);
  EXPECT_EQ(probe.Closes().size(), 1u);
  EXPECT_TRUE(probe.Connects().empty());
  EXPECT_FALSE(probe.client.IsWaitForConnect());
}

TEST_F(TcpClientTest, TimeOutCountsOnlyFrameTime) {
  StalledListener listener;
  ClientProbe& probe = Probe();
  probe.client.Connect("127.0.0.1", listener.Port());
  // Two thousand frames of zero length take real time but add nothing to the timeout.
  for (int i = 0; i < 2000; ++i) {
    player_.Step(0);
  }
  EXPECT_TRUE(probe.client.IsWaitForConnect());
  player_.Step(0.3);  // frames are capped at the maximum frame time
  RunFor(10);
  EXPECT_EQ(probe.Closes(), std::vector<std::string>{"NetWork, Connect TimeOut."});
}

TEST_F(TcpClientTest, SecondConnectWhilePendingIsRefusedAndKeepsTheFirst) {
  StalledListener listener;
  ClientProbe& probe = Probe();
  probe.client.Connect("127.0.0.1", listener.Port());
  // The second target is a server that would accept, so its count of 0 at the end proves that the
  // refused call did not reach it. The first connect still runs to its own timeout.
  probe.client.Connect("127.0.0.1", server_.Port());
  EXPECT_TRUE(WasLogged("NetWork, Connect Error. ( connecting 127.0.0.1:" +
                        std::to_string(listener.Port()) + ", please waiting... )"));
  EXPECT_EQ(console_.Texts(engine::LogSeverity::Error).size(), 1u);
  RunFor(10.2);
  EXPECT_EQ(probe.Closes(), std::vector<std::string>{"NetWork, Connect TimeOut."});
  EXPECT_EQ(server_.ConnectionsAccepted(), 0);
}

TEST_F(TcpClientTest, ConnectThatCannotStartReportsAFailedConnect) {
  ClientProbe& probe = Probe();
  // 70000 is above 65535, the highest port, so the attempt fails before any connection is tried.
  probe.client.Connect("127.0.0.1", 70000);
  EXPECT_TRUE(PumpUntil([&] { return !probe.Connects().empty(); }));
  EXPECT_EQ(probe.Connects(), std::vector<bool>{false});
  EXPECT_TRUE(probe.Closes().empty());
  EXPECT_TRUE(WasLogged("NetWork, Connect Error. (port out of range: 70000)"));
  // The failed start leaves no connect pending: the next one goes ahead.
  probe.client.Connect("127.0.0.1", server_.Port());
  EXPECT_TRUE(PumpUntil([&] { return probe.Connects().size() == 2; }));
  EXPECT_EQ(probe.Connects().back(), true);
}

TEST_F(TcpClientTest, ServerThatClosesIsReportedOnce) {
  ClientProbe& probe = Connected();
  server_.Misbehave(Misbehaviour::Close);
  ASSERT_TRUE(PumpUntil([&] { return !probe.Closes().empty(); }));
  // Another second of frames gives a duplicate report the chance to show up before the list is
  // compared.
  RunFor(1);
  EXPECT_EQ(probe.Closes(),
            std::vector<std::string>{"NetWork, ReceiveCallback Error:{socket disconnect}"});
  EXPECT_TRUE(WasLogged("-----NetWork, Close------"));
  EXPECT_FALSE(probe.client.IsConnected());
}

TEST_F(TcpClientTest, OwnCloseRaisesNoCloseEvent) {
  ClientProbe& probe = Connected();
  probe.client.Close();
  EXPECT_TRUE(WasLogged("-----NetWork, Close------"));
  ASSERT_TRUE(PumpUntil([&] { return server_.OpenConnections() == 0; }));
  // Sends after the close go nowhere.
  probe.client.SendMessageToServer(Frame(1, 1, BytesOf("late")));
  // A round trip on a new connection: by then the closed socket's aborted
  // receive has long completed.
  probe.client.Connect("127.0.0.1", server_.Port());
  ASSERT_TRUE(PumpUntil([&] { return probe.Connects().size() == 2; }));
  probe.client.SendMessageToServer(Frame(2, 1, BytesOf("new")));
  ASSERT_TRUE(PumpUntil([&] { return probe.Frames().size() == 1; }));
  EXPECT_TRUE(probe.Closes().empty());
  // The list covers both connections, so a late frame that had got through would make it two.
  ASSERT_EQ(server_.Received().size(), 1u);
  EXPECT_EQ(server_.Received()[0].body, BytesOf("new"));
}

TEST_F(TcpClientTest, AfterDisposeFailuresAreLoggedButNoHandlerRuns) {
  ClientProbe& probe = Connected();
  probe.client.Dispose();
  // The server's close makes the client's receive fail after Dispose. The wait is on the log line,
  // as no event will come to wait for.
  server_.Misbehave(Misbehaviour::Close);
  ASSERT_TRUE(PumpUntil([&] { return WasLogged("-------socket is dispose-----"); }));
  EXPECT_TRUE(probe.Closes().empty());
  EXPECT_EQ(probe.Chunks(), 0);
}

TEST_F(TcpClientTest, ReconnectReplacesTheSocket) {
  ClientProbe& probe = Connected();
  // Unlike a connect that is still pending, an established one does not block a new Connect.
  probe.client.Connect("127.0.0.1", server_.Port());
  ASSERT_TRUE(PumpUntil([&] { return probe.Connects().size() == 2; }));
  ASSERT_TRUE(PumpUntil([&] { return server_.ConnectionsAccepted() == 2; }));
  // Two accepted but one open shows that the old socket was closed and not merely forgotten.
  ASSERT_TRUE(PumpUntil([&] { return server_.OpenConnections() == 1; }));
  probe.client.SendMessageToServer(Frame(5, 1, BytesOf("again")));
  ASSERT_TRUE(PumpUntil([&] { return probe.Frames().size() == 1; }));
  // The server's connection number tells which socket carried the frame: 2 is the replacement.
  EXPECT_EQ(server_.Received().at(0).connection, 2);
  EXPECT_TRUE(probe.Closes().empty());
}

}  // namespace
}  // namespace vesktest
