#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/VeskRun.h"
#include "engine/core/FileIo.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "tools/gameserver/GameServer.h"
#include "vesk/net/game/api.h"

namespace vesk::cli {
namespace {

using testing::Contains;
using testing::Not;

// What a run in a child process heard: the console lines, then one line
// "received ID INDEX BODY" per message the server got.
struct ChildRun {
  int exitCode;
  std::vector<std::string> lines;
};

// The example game copied, pointed at `port`; the in-process game server
// shares the codec library with the game, so both are set up alike. Each run
// goes in a child process: the game's socket threads live as long as their
// process, and later tests fork.
class NetExampleTest : public testing::Test {
 protected:
  NetExampleTest() { pbproc::api::SetLibraryPath(VESK_PBPROC_LIBRARY); }

  // `withServer`: a server listens on the port; else the port is closed.
  ChildRun RunInChild(bool withServer) {
    const std::filesystem::path report = folder_.Path() / "report.txt";
    const int exitCode = vesktest::RunInChild([&] {
      gameserver::GameServer server;
      server.Start();
      const int port = server.Port();
      if (!withServer) server.Stop();
      const RunResult result = RunExample(port);
      server.Stop();
      std::ofstream out(report);
      out << "port " << port << "\n";
      for (const std::string& line : result.console) out << line << "\n";
      for (const auto& message : server.Received()) {
        out << "received " << message.id << " " << message.index << " "
            << std::string(message.body.begin(), message.body.end()) << "\n";
      }
      return result.exitCode;
    });
    ChildRun run{exitCode, {}};
    std::istringstream text(engine::FileIo::ReadText(report).value_or(""));
    for (std::string line; std::getline(text, line);) run.lines.push_back(line);
    return run;
  }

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
  const ChildRun run = RunInChild(true);
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_FALSE(run.lines.empty());
  const std::string port = run.lines[0].substr(5);
  EXPECT_THAT(run.lines, Contains("ConnectToServerDelay ip:127.0.0.1 port" + port));
  EXPECT_THAT(run.lines, Contains("net: connected to 127.0.0.1:" + port + ", sent hello"));
  EXPECT_THAT(run.lines, Contains("net: sent hello, got hello back as message 1"));
  EXPECT_THAT(run.lines, Contains("net: closed"));
  EXPECT_THAT(run.lines, Contains("received 1 1 hello"));
  EXPECT_EQ(std::count_if(run.lines.begin(), run.lines.end(),
                          [](const std::string& line) { return line.starts_with("received "); }),
            1);
}

TEST_F(NetExampleTest, NoServerOnThePortEndsInAClose) {
  const ChildRun run = RunInChild(false);
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_THAT(run.lines, Contains("net: closed before an answer came"));
  EXPECT_THAT(run.lines, Not(Contains("net: sent hello, got hello back as message 1")));
}

}  // namespace
}  // namespace vesk::cli
