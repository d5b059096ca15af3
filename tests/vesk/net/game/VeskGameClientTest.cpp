/*
 * Drives a game client component against a server on the local machine and checks what scripts
 * hear of it through three callbacks: connect result, close and message. The fixture puts the
 * client on a scene object and gathers the callbacks in one record; tests then either pump frames
 * until a condition holds or run a fixed stretch of game time. Pumping is for waits that depend on
 * the socket, game time for delays the client itself imposes. Several tests run one more second
 * after the expected event, so that a late or repeated callback would show in the record.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/SceneObject.h"
#include "vesk/net/game/GameNetTest.h"
#include "vesk/net/game/StalledListener.h"
#include "vesk/net/game/VeskGameClient.h"

namespace vesktest {
namespace {

using vesk::VeskGameClient;
using vesk::gameserver::Misbehaviour;

struct Heard {
  std::vector<bool> connects;
  int closes = 0;
  // Id first, body second: the reverse of the order in which the callback receives them.
  std::vector<std::pair<std::uint16_t, Bytes>> messages;
};

class VeskGameClientTest : public GameNetTest {
 protected:
  VeskGameClientTest() {
    client_ = engine::SceneObject::Create("_Singleton_")->AddComponent<VeskGameClient>();
    Listen();
    // Set here and not in Listen(), because this callback outlives Dispose() while the other two
    // are dropped by it.
    client_->setOnGetServerMessage(
        [this](const Bytes& body, std::uint16_t id) { heard_.messages.emplace_back(id, body); });
  }

  // Separate from the constructor so that a test can register both callbacks again after Dispose()
  // has cleared them.
  void Listen() {
    client_->setOnConnectCallback([this](bool ok) { heard_.connects.push_back(ok); });
    client_->setOnClose([this] { heard_.closes += 1; });
  }

  // Connected as the transport reports it (the scripts hear of it later).
  void Connect() {
    client_->ConnectToServer("127.0.0.1", server_.Port());
    ASSERT_TRUE(PumpUntil([&] { return client_->isConnected(); }));
    // The client may count as connected before the server has counted the connection, so both ends
    // are awaited. A failing ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(PumpUntil([&] { return server_.OpenConnections() == 1; }));
  }

  std::vector<std::string> Warnings() const { return console_.Texts(engine::LogSeverity::Warning); }

  // Lives on the scene object made in the constructor, so it must not be used once that object is
  // destroyed.
  VeskGameClient* client_;
  Heard heard_;
};

TEST_F(VeskGameClientTest, ConnectsOnlyAfterTheDelayInGameTime) {
  client_->ConnectToServer("127.0.0.1", server_.Port(), 2);
  // 1.9 s is just short of the 2 s delay; the later 0.2 s brings the total to 2.1 s and past it.
  RunFor(1.9);
  const std::string connecting =
      "ConnectToServerDelay ip:127.0.0.1 port" + std::to_string(server_.Port());
  EXPECT_FALSE(WasLogged(connecting));
  RunFor(0.2);
  EXPECT_TRUE(WasLogged(connecting));
  EXPECT_TRUE(PumpUntil([&] { return client_->isConnected(); }));
}

TEST_F(VeskGameClientTest, TheConnectResultReachesTheScriptsHalfASecondLater) {
  Connect();
  // 0.4 s lies before the half second and 0.4 + 0.2 = 0.6 s after it. The last full second shows
  // that the result is not reported again.
  RunFor(0.4);
  EXPECT_TRUE(heard_.connects.empty());
  RunFor(0.2);
  EXPECT_EQ(heard_.connects, std::vector<bool>{true});
  RunFor(1);
  EXPECT_EQ(heard_.connects.size(), 1u);
}

TEST_F(VeskGameClientTest, OutgoingMessagesAreNumberedFromOneOnEachConnection) {
  Connect();
  client_->SendMessage(BytesOf("a"), 21);
  client_->SendMessage(BytesOf("b"), 22);
  ASSERT_TRUE(PumpUntil([&] { return server_.Received().size() == 2; }));
  client_->ConnectToServer("127.0.0.1", server_.Port());
  // The old connection could still satisfy isConnected(), so the server's second accept is awaited
  // first. Otherwise "c" might go out on the old connection with index 3.
  ASSERT_TRUE(PumpUntil([&] { return server_.ConnectionsAccepted() == 2; }));
  ASSERT_TRUE(PumpUntil([&] { return client_->isConnected(); }));
  client_->SendMessage(BytesOf("c"), 23);
  ASSERT_TRUE(PumpUntil([&] { return server_.Received().size() == 3; }));
  const auto received = server_.Received();
  EXPECT_EQ(received[0].index, 1);
  EXPECT_EQ(received[1].index, 2);
  EXPECT_EQ(received[2].index, 1);
  EXPECT_EQ(received[2].connection, 2);
  EXPECT_EQ(received[2].body, BytesOf("c"));
}

TEST_F(VeskGameClientTest, MessagesReachTheScriptsWithTheirIds) {
  Connect();
  client_->SendMessage(BytesOf("echo me"), 301);
  // The first message is the server's echo of the client's own, id included; the second is one the
  // server sends unasked.
  ASSERT_TRUE(PumpUntil([&] { return heard_.messages.size() == 1; }));
  server_.Send(302, {});
  ASSERT_TRUE(PumpUntil([&] { return heard_.messages.size() == 2; }));
  EXPECT_EQ(heard_.messages[0], std::make_pair(std::uint16_t{301}, BytesOf("echo me")));
  EXPECT_EQ(heard_.messages[1], std::make_pair(std::uint16_t{302}, Bytes{}));  // empty still goes
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(VeskGameClientTest, AnIndexThatSkipsWarnsOnceAndTheCountGoesOn) {
  Connect();
  server_.Send(1, BytesOf("one"));
  server_.Send(1, BytesOf("two"));
  // The client raises its expected index by one per frame and does not jump to the index it
  // received. After the 4 that came for 3 it therefore expects 4, and the repeated 4 fits again.
  server_.Misbehave(Misbehaviour::SkipIndex);
  server_.Send(7, BytesOf("four"));
  server_.Misbehave(Misbehaviour::RepeatIndex);
  server_.Send(1, BytesOf("four again"));
  server_.Send(1, BytesOf("five"));
  ASSERT_TRUE(PumpUntil([&] { return heard_.messages.size() == 5; }));
  // 1, 2, 4 (expected 3), 4 (expected 4), 5 (expected 5): one warning.
  EXPECT_EQ(Warnings(), std::vector<std::string>{"MessageIndex Error. id:7, receive:4, expect:3"});
}

TEST_F(VeskGameClientTest, FrameThatDoesNotDecodeIsCountedAndDropped) {
  Connect();
  // The undecodable frame reaches no callback but still uses up a count: it is reported with id 0
  // and index 0 against the expected 1. The next message is delivered although its index draws a
  // warning too.
  server_.SendRaw(Bytes{0x1C, 0x01, 0x00, 0x09, 0x00, 0x01, 0x00, 0x80, 0x00});
  server_.Send(5, BytesOf("next"));  // the server's index 1: the client expects 2
  ASSERT_TRUE(PumpUntil([&] { return heard_.messages.size() == 1; }));
  EXPECT_EQ(heard_.messages[0].second, BytesOf("next"));
  EXPECT_EQ(Warnings(),
            (std::vector<std::string>{"MessageIndex Error. id:0, receive:0, expect:1",
                                      "MessageIndex Error. id:5, receive:1, expect:2"}));
}

TEST_F(VeskGameClientTest, RefusedConnectionIsACloseNotAFailedConnect) {
  client_->ConnectToServer("127.0.0.1", StalledListener::RefusedPort());
  ASSERT_TRUE(PumpUntil([&] { return heard_.closes == 1; }));
  EXPECT_TRUE(WasLogged("NetWork, ConnectCallback Error:Connection refused"));
  // Longer than the half second by which connect results are held back, so a delayed "false" would
  // have arrived by now.
  RunFor(1);
  EXPECT_TRUE(heard_.connects.empty());
  EXPECT_EQ(heard_.closes, 1);
}

TEST_F(VeskGameClientTest, ServerCloseIsHeardOnce) {
  Connect();
  server_.Misbehave(Misbehaviour::Close);
  ASSERT_TRUE(PumpUntil([&] { return heard_.closes == 1; }));
  RunFor(1);
  EXPECT_EQ(heard_.closes, 1);
  EXPECT_FALSE(client_->isConnected());
}

TEST_F(VeskGameClientTest, OwnCloseIsHeardOnTheNextFrameOnce) {
  Connect();
  client_->Close();
  // Close() does not call back from within itself; the callback waits for the next frame, where
  // the caller's own code has already returned.
  EXPECT_EQ(heard_.closes, 0);
  player_.Step(0.1);
  EXPECT_EQ(heard_.closes, 1);
  ASSERT_TRUE(PumpUntil([&] { return server_.OpenConnections() == 0; }));
  RunFor(1);
  EXPECT_EQ(heard_.closes, 1);
}

TEST_F(VeskGameClientTest, CloseAndDisposeInOneFrameAreNotHeard) {
  Connect();
  client_->Close();
  // The close is still waiting for the next frame when Dispose() drops its callback, so nobody
  // hears it.
  client_->Dispose();
  RunFor(1);
  EXPECT_EQ(heard_.closes, 0);
  EXPECT_FALSE(client_->isConnected());
}

TEST_F(VeskGameClientTest, AfterDisposeOnlyTheMessageCallbackSurvives) {
  Connect();
  // The first connect result is still pending here and is lost with its callback. The second
  // connection's result finds no callback either, even after a full second, yet the echo below
  // comes through.
  client_->Dispose();
  client_->ConnectToServer("127.0.0.1", server_.Port());
  ASSERT_TRUE(PumpUntil([&] { return client_->isConnected(); }));
  RunFor(1);
  EXPECT_TRUE(heard_.connects.empty());
  client_->SendMessage(BytesOf("still heard"), 9);
  ASSERT_TRUE(PumpUntil([&] { return heard_.messages.size() == 1; }));
  server_.Misbehave(Misbehaviour::Close);
  ASSERT_TRUE(PumpUntil([&] { return !client_->isConnected(); }));
  RunFor(1);
  EXPECT_EQ(heard_.closes, 0);
  Listen();
  client_->ConnectToServer("127.0.0.1", server_.Port());
  ASSERT_TRUE(PumpUntil([&] { return client_->isConnected(); }));
  RunFor(0.6);
  EXPECT_EQ(heard_.connects, std::vector<bool>{true});
}

TEST_F(VeskGameClientTest, AFailingMessageCallbackClosesTheConnection) {
  Connect();
  // The exception does not leave the frame update: it is caught and logged there with its text,
  // and the connection is closed, which the scripts hear as an ordinary close.
  client_->setOnGetServerMessage(
      [](const Bytes&, std::uint16_t) { throw std::runtime_error("boom"); });
  server_.Send(1, BytesOf("x"));
  ASSERT_TRUE(PumpUntil([&] { return heard_.closes == 1; }));
  EXPECT_TRUE(WasLogged("VeskGameClient, Update Error. (boom)"));
  EXPECT_FALSE(client_->isConnected());
}

TEST_F(VeskGameClientTest, ACallbackMayDisposeTheClientMidStream) {
  Connect();
  client_->setOnGetServerMessage([this](const Bytes&, std::uint16_t) {
    heard_.messages.emplace_back(0, Bytes{});
    client_->Dispose();
  });
  // All three messages go out as one batch, so the later ones may already be waiting when the
  // first callback disposes the client. They must not be delivered; only the number of calls
  // counts, hence the placeholder id and body.
  server_.SendBatch({{1, BytesOf("a")}, {2, BytesOf("b")}, {3, BytesOf("c")}});
  ASSERT_TRUE(PumpUntil([&] { return !heard_.messages.empty(); }));
  RunFor(1);
  EXPECT_EQ(heard_.messages.size(), 1u);
  EXPECT_FALSE(client_->isConnected());
}

TEST_F(VeskGameClientTest, MissingCodecIsAnErrorToTheSenderAndClosesTheReceiver) {
  Connect();
  // Encoded while the codec can still be loaded, since the path set next makes encoding fail as
  // well. Sending then throws to the caller, whereas a received frame fails inside the update and
  // closes the connection.
  const Bytes frame = *vesk::pbproc::api::encode(BytesOf("x"), 1, 1);
  vesk::pbproc::api::SetLibraryPath("/nonexistent/libpbproc.so");
  EXPECT_THROW(client_->SendMessage(BytesOf("x"), 1), std::runtime_error);
  server_.SendRaw(frame);
  ASSERT_TRUE(PumpUntil([&] { return heard_.closes == 1; }));
  EXPECT_TRUE(WasLogged(
      "VeskGameClient, Update Error. (libpbproc not found: /nonexistent/libpbproc.so: cannot open "
      "shared object file: No such file or directory)"));
}

TEST_F(VeskGameClientTest, BodyTooLargeForAFrameIsAnErrorAndUsesNoIndex) {
  Connect();
  // 65536 is one more than a 16-bit length can express. The throw comes before a number is taken,
  // so the next message still goes out as index 1.
  EXPECT_THROW(client_->SendMessage(Bytes(65536, 0), 1), std::length_error);
  client_->SendMessage(BytesOf("fits"), 2);
  ASSERT_TRUE(PumpUntil([&] { return server_.Received().size() == 1; }));
  EXPECT_EQ(server_.Received()[0].index, 1);
}

TEST_F(VeskGameClientTest, DestroyingTheObjectDisposes) {
  Connect();
  // From here on only the server and the record may be consulted, as client_ has gone with its
  // object.
  engine::Object::DestroyImmediate(client_->GetSceneObject());
  ASSERT_TRUE(PumpUntil([&] { return server_.OpenConnections() == 0; }));
  EXPECT_TRUE(heard_.connects.empty());
}

}  // namespace
}  // namespace vesktest
