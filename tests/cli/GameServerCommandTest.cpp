/*
 * Checks the game server command at three levels: how it parses its options, which exit code and
 * error text bad input gives, and one real exchange over a loopback TCP socket. In the last test
 * Run blocks on a worker thread while the test thread polls Port, sends a request and calls Stop.
 * Both threads use the same command object, and the exit code is checked only after the worker has
 * been joined.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "cli/GameServerCommand.h"
#include "support/TempDir.h"
#include "vesk/net/game/api.h"

namespace vesk::cli {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

TEST(GameServerCommandTest, ParsesItsOptions) {
  // --big-endian and --compress stand alone, while the other options take the argument after them
  // as their value. --magic is given in hexadecimal here.
  const auto options = GameServerCommand::Parse(
      {"--port", "0", "--host", "::1", "--script", "s.json", "--codec", "/lib/libpbproc.so",
       "--big-endian", "--flag", "5", "--magic", "0xCAFEBABE", "--compress"});
  EXPECT_EQ(options.port, 0);
  EXPECT_EQ(options.host, "::1");
  EXPECT_EQ(options.script, std::filesystem::path("s.json"));
  EXPECT_EQ(options.codec, "/lib/libpbproc.so");
  EXPECT_TRUE(options.bigEndian);
  EXPECT_EQ(options.flag, 5u);
  EXPECT_EQ(options.magic, 0xCAFEBABEu);
  EXPECT_TRUE(options.compress);
  const auto defaults = GameServerCommand::Parse({});
  EXPECT_EQ(defaults.host, "127.0.0.1");
  EXPECT_EQ(defaults.port, GameServerCommand::kDefaultPort);
  EXPECT_FALSE(defaults.script);
}

TEST(GameServerCommandTest, WrongArgumentsExitWithTwo) {
  // Each list breaks one rule: a port without a value, 65536 (one above the largest 16-bit port),
  // a negative port, a flag of 128 that needs an eighth bit, a magic one above 32 bits, an unknown
  // option, and a script that does not exist.
  const std::vector<std::vector<std::string>> wrong = {{"--port"},
                                                       {"--port", "65536"},
                                                       {"--port", "-1"},
                                                       {"--flag", "128"},
                                                       {"--magic", "0x100000000"},
                                                       {"--loud"},
                                                       {"--script", "/nonexistent/script.json"}};
  for (const auto& args : wrong) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(GameServerCommand().Run(args, out, err), 2) << args[0];
    EXPECT_TRUE(err.str().starts_with("vesk gameserver: ")) << err.str();
  }
}

TEST(GameServerCommandTest, MissingCodecExitsWithOne) {
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(GameServerCommand().Run({"--codec", "/nonexistent/libpbproc.so"}, out, err), 1);
  // The part after the second path is the dynamic loader's own message, so this text depends on
  // the C library's wording.
  EXPECT_EQ(err.str(),
            "vesk gameserver: libpbproc not found: /nonexistent/libpbproc.so: cannot open shared "
            "object file: No such file or directory\n");
}

TEST(GameServerCommandTest, AnswersAsItsScriptSays) {
  vesktest::TempDir dir;
  const auto script =
      dir.Write("script.json", R"({"replies": [{"on": 10, "id": 11, "text": "pong"}]})");
  GameServerCommand command;
  std::ostringstream out;
  std::ostringstream err;
  int exitCode = -1;
  std::thread thread([&] {
    exitCode = command.Run(
        {"--port", "0", "--script", script.string(), "--codec", VESK_PBPROC_LIBRARY}, out, err);
  });
  // Port 0 lets the system choose a free port, so the number is known only once the server
  // listens. The limit ends the wait if Run fails before that.
  const auto limit = std::chrono::steady_clock::now() + 20s;
  while (command.Port() == 0 && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_GT(command.Port(), 0) << err.str();

  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(command.Port()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // After 10 seconds without data recv returns -1, which ends the loop below instead of hanging
  // the test.
  timeval wait{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  const auto request = *pbproc::api::encode(Bytes{'p', 'i', 'n', 'g'}, 10, 1);
  send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  Bytes answer;
  // TCP may deliver the answer in pieces, so this reads on until all 12 bytes are there: 8 before
  // the text and 4 for "pong".
  while (answer.size() < 12) {
    std::uint8_t buffer[64];
    const auto got = recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) {
      break;
    }
    answer.insert(answer.end(), buffer, buffer + got);
  }
  close(fd);
  // Stop lets Run return; the join must come before exitCode is read, as the worker writes it
  // without a lock.
  command.Stop();
  thread.join();

  EXPECT_EQ(answer, (Bytes{0x1C, 0x04, 0x00, 11, 0x00, 0x01, 0x00, 0x00, 'p', 'o', 'n', 'g'}));
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(out.str().starts_with("game server listening on 127.0.0.1:")) << out.str();
  EXPECT_NE(out.str().find("game server stopped: 1 connections, 1 messages\n"), std::string::npos)
      << out.str();
}

}  // namespace
}  // namespace vesk::cli
