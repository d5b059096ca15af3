/*
 * Runs the older socket client against a local game server and against ports that refuse or stall.
 * A probe subscribes to the client's events and records them under a mutex, and the tests pump
 * until the expected record appears. Failures are told apart by which handler ran, with what text,
 * and by what was logged.
 */
#include <gtest/gtest.h>

#include <string>

#include "vesk/net/game/GameNetTest.h"
#include "vesk/net/game/SocketClient.h"
#include "vesk/net/game/StalledListener.h"

namespace vesktest {
namespace {

using vesk::gameserver::Misbehaviour;

// The older transport with every event recorded.
class LegacyProbe {
 public:
  // The handlers capture this, so a probe has to stay where it was built.
  explicit LegacyProbe(Activity& activity) : activity_(activity) {
    client.AddSocketMessageReceivedFromServer([this](vesk::SocketMessageReceivedFromServer& args) {
      Record([&] {
        // Message is the whole receive buffer and just its first BytesTransferred bytes are data.
        // The full size is recorded separately, so a test can see both.
        bytes_.insert(bytes_.end(), args.Message.begin(),
                      args.Message.begin() + args.BytesTransferred);
        sizes_.push_back(args.Message.size());
      });
    });
    client.AddCreateConnectCompleted([this](vesk::CreateConnectionAsyncArgs& args) {
      Record([&] { connected_.push_back(args.ConnectionOk); });
    });
    client.AddCloseHandler([this](vesk::SocketMessageArgs& args) {
      Record([&] { closes_.push_back(args.Message); });
    });
    client.AddConnectError([this](vesk::SocketMessageArgs& args) {
      Record([&] { errors_.push_back(args.Message); });
    });
    client.AddReconnectHandler([this] { Record([&] { reconnects_ += 1; }); });
  }

  std::vector<bool> Connected() const { return Locked(connected_); }
  std::vector<std::string> Closes() const { return Locked(closes_); }
  std::vector<std::string> Errors() const { return Locked(errors_); }
  int Reconnects() const { return Locked(reconnects_); }
  Bytes Received() const { return Locked(bytes_); }
  std::vector<std::size_t> ChunkSizes() const { return Locked(sizes_); }

 private:
  // The lock covers the change alone and is released before Bump, so whatever Bump sets going can
  // read the records without waiting for this call.
  template <typename Change>
  void Record(Change&& change) {
    {
      std::lock_guard lock(mutex_);
      change();
    }
    activity_.Bump();
  }
  // Returns a copy made under the lock, so a test can compare it at leisure while a handler
  // appends more.
  template <typename T>
  T Locked(const T& value) const {
    std::lock_guard lock(mutex_);
    return value;
  }

  Activity& activity_;
  mutable std::mutex mutex_;
  std::vector<bool> connected_;
  std::vector<std::string> closes_;
  std::vector<std::string> errors_;
  int reconnects_ = 0;
  Bytes bytes_;
  std::vector<std::size_t> sizes_;

 public:
  vesk::SocketClient client;  // last: gone first, and no handler runs after
};

class SocketClientTest : public GameNetTest {
 protected:
  LegacyProbe probe_{activity_};
};

TEST_F(SocketClientTest, ConnectsAndExchangesBytes) {
  probe_.client.Connect("127.0.0.1", server_.Port());
  ASSERT_TRUE(PumpUntil([&] { return !probe_.Connected().empty(); }));
  EXPECT_EQ(probe_.Connected(), std::vector<bool>{true});
  EXPECT_TRUE(probe_.client.IsConnected());
  const Bytes frame = *vesk::pbproc::api::encode(BytesOf("old"), 4, 1);
  probe_.client.SendMessageToServer(frame);
  // A stream may deliver the echo in several pieces, so the wait counts bytes, not events.
  ASSERT_TRUE(PumpUntil([&] { return probe_.Received().size() == frame.size(); }));
  EXPECT_EQ(probe_.Received(), frame);  // echoed; the server's first index is 1 as well
  // The short frame still arrives in a buffer of full size, which is why BytesTransferred matters
  // to handlers.
  EXPECT_EQ(probe_.ChunkSizes().front(), vesk::SocketClient::bufferSize);
}

TEST_F(SocketClientTest, RefusedConnectRaisesConnectError) {
  probe_.client.Connect("127.0.0.1", StalledListener::RefusedPort());
  ASSERT_TRUE(PumpUntil([&] { return !probe_.Errors().empty(); }));
  EXPECT_EQ(probe_.Errors(), std::vector<std::string>{"Connection refused"});
  EXPECT_TRUE(probe_.Closes().empty());
  EXPECT_TRUE(probe_.Connected().empty());
}

TEST_F(SocketClientTest, ConnectThatCannotStartRaisesConnectError) {
  // There is no pumping here: the error has to be raised before Connect returns.
  probe_.client.Connect("127.0.0.1", -1);
  EXPECT_EQ(probe_.Errors(), std::vector<std::string>{"port out of range: -1"});
}

TEST_F(SocketClientTest, EndOfStreamRaisesTheCloseHandler) {
  probe_.client.Connect("127.0.0.1", server_.Port());
  // The server must hold the connection before it is told to close it, or there would be no end of
  // stream for the client to see.
  ASSERT_TRUE(PumpUntil([&] { return server_.OpenConnections() == 1; }));
  server_.Misbehave(Misbehaviour::Close);
  ASSERT_TRUE(PumpUntil([&] { return !probe_.Closes().empty(); }));
  EXPECT_EQ(probe_.Closes(), std::vector<std::string>{"NetWork, KeepConnect Error.0"});
  EXPECT_FALSE(probe_.client.IsConnected());
}

TEST_F(SocketClientTest, SendsWithoutAConnectedSocketAskForAReconnect) {
  // No Connect has been made, so there is no socket at all. The second send below finds a socket
  // whose connect is still pending, which gives a different log text but the same request to
  // reconnect.
  probe_.client.SendMessageToServer(BytesOf("nobody"));
  EXPECT_EQ(probe_.Reconnects(), 1);
  EXPECT_TRUE(WasLogged("NetWork,SendMessage Error."));
  StalledListener listener;
  probe_.client.Connect("127.0.0.1", listener.Port());
  probe_.client.SendMessageToServer(BytesOf("too early"));
  EXPECT_EQ(probe_.Reconnects(), 2);
  EXPECT_TRUE(WasLogged("NetWork,SendMessage Error:False"));
}

TEST_F(SocketClientTest, DisposeDropsTheHandlers) {
  probe_.client.Dispose();
  // The same send raised one reconnect event in the test above. After Dispose the log line still
  // appears but the count stays 0.
  probe_.client.SendMessageToServer(BytesOf("nobody"));
  EXPECT_EQ(probe_.Reconnects(), 0);
  EXPECT_TRUE(WasLogged("NetWork,SendMessage Error."));
}

}  // namespace
}  // namespace vesktest
