#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vesk::cli {

// `vesk gameserver [--port N] [--host H] [--script FILE] [--codec PATH]
// [--big-endian] [--flag N] [--magic N] [--compress]`: the test game server
// for development and the example game. Answers as the script says (echoes
// without one), numbering its own frames; the codec options must match the
// client's.
class GameServerCommand {
 public:
  static constexpr int kDefaultPort = 9100;
  static constexpr const char* kDefaultHost = "127.0.0.1";

  struct Options {
    std::string host = kDefaultHost;
    int port = kDefaultPort;
    std::optional<std::filesystem::path> script;
    std::string codec;  // empty: the usual search
    bool bigEndian = false;
    std::uint32_t flag = 0;
    std::uint32_t magic = 0;
    bool compress = false;
  };

  // Serves until Stop(); returns the exit code (2 for wrong arguments or a
  // bad script, 1 when the codec cannot be loaded or the port not listened
  // on). Writes one line once listening and one when stopped.
  int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
  // Any thread: makes Run return.
  void Stop();
  // The port listened on once Run is serving, else 0.
  int Port() const;

  // Throws std::invalid_argument with the reason.
  static Options Parse(const std::vector<std::string>& args);

 private:
  mutable std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
  int port_ = 0;
};

}  // namespace vesk::cli
