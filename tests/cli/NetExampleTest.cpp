#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli/VeskRun.h"
#include "support/TempDir.h"
#include "tools/gameserver/GameServer.h"
#include "vesk/net/game/api.h"

namespace vesk::cli {
namespace {

using testing::Contains;
using testing::Not;

// The example game copied, pointed at `port`; the in-process game server
// shares the codec library with the game, so both are set up alike.
class NetExampleTest : public testing::Test {
 protected:
  NetExampleTest() { pbproc::api::SetLibraryPath(VESK_PBPROC_LIBRARY); }

  RunResult RunExample(int port) {
    const std::filesystem::path game = folder_.Path() / "net";
    std::filesystem::copy(VESK_SOURCE_DIR "/examples/net", game,
                          std::filesystem::copy_options::recursive);
    folder_.Write("net/content/app/developer_config.properties",
                  "game_server_ip=127.0.0.1\ngame_server_port=" + std::to_string(port) + "\n");
    // Generous: the run ends once the frames are done, the answer needs a
    // few of them.
    return RunVesk({"run", game.string(), "--frames", "3000", "--data", data_.Str()});
  }

  vesktest::TempDir folder_;
  vesktest::TempDir data_;
};

TEST_F(NetExampleTest, SaysHelloToTheServerAndLogsTheEcho) {
  gameserver::GameServer server;
  server.Start();
  const std::string port = std::to_string(server.Port());
  const RunResult result = RunExample(server.Port());
  server.Stop();

  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(result.console, Contains("ConnectToServerDelay ip:127.0.0.1 port" + port));
  EXPECT_THAT(result.console, Contains("net: connected to 127.0.0.1:" + port + ", sent hello"));
  EXPECT_THAT(result.console, Contains("net: sent hello, got hello back as message 1"));
  EXPECT_THAT(result.console, Contains("net: closed"));
  const auto received = server.Received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].id, 1);
  EXPECT_EQ(received[0].index, 1);
  EXPECT_EQ(received[0].body, std::vector<std::uint8_t>({'h', 'e', 'l', 'l', 'o'}));
}

TEST_F(NetExampleTest, NoServerOnThePortEndsInAClose) {
  int port = 0;
  {
    gameserver::GameServer gone;
    gone.Start();
    port = gone.Port();
    gone.Stop();
  }
  const RunResult result = RunExample(port);

  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(result.console, Contains("net: closed before an answer came"));
  EXPECT_THAT(result.console, Not(Contains("net: sent hello, got hello back as message 1")));
}

}  // namespace
}  // namespace vesk::cli
