#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

struct stat;

namespace vesk::cli {

// `vesk serve DIR [--port N] [--host H] [--rate BYTES]`: a static file server for
// development, so game developers can serve their resource folder to the
// client. Answers GET and HEAD, single byte ranges (with If-Range), and keeps
// connections alive. Only files below DIR are served: paths that would lead
// elsewhere (through "..", encoded separators or links) are refused. Each
// connection has a thread of its own, up to a limit; past it a connection is
// answered 503. A send that the client does not take within the send time-out
// closes its connection. --rate sends each answer's body at most that many
// bytes a second, to watch a client's download progress.
class ServeCommand {
 public:
  static constexpr int kDefaultPort = 8000;
  static constexpr const char* kDefaultHost = "127.0.0.1";

  struct Limits {
    std::size_t maxConnections = 64;
    std::chrono::milliseconds sendTimeout{10000};
  };

  struct Options {
    std::filesystem::path folder;
    std::string host = kDefaultHost;
    int port = kDefaultPort;
    std::uint64_t rate = 0;  // bytes a second of each answer's body; 0: no limit
  };

  ServeCommand();
  explicit ServeCommand(Limits limits);
  ~ServeCommand();
  ServeCommand(const ServeCommand&) = delete;
  ServeCommand& operator=(const ServeCommand&) = delete;

  // Serves until Stop(); returns the exit code (2 for wrong arguments, 1
  // when it cannot listen). Writes a start line and one line per request.
  int Run(const std::vector<std::string>& args, std::ostream& out);
  // Any thread: makes Run return soon.
  void Stop();
  // The port listened on once Run is serving (useful with --port 0), else 0.
  int Port() const { return port_.load(); }

  // Throws std::invalid_argument with the reason.
  static Options Parse(const std::vector<std::string>& args);

 private:
  struct Request;

  // 0 once listening, else the exit code.
  int Listen(const Options& options, std::ostream& out);
  void AcceptLoop();
  // False when the connection may not be served (too many, or no thread).
  bool Admit(int connection);
  void Refuse(int connection);
  void Serve(int connection);
  std::optional<Request> ReadRequest(int connection, std::string& pending);
  // False when the connection must close afterwards.
  bool Answer(int connection, const Request& request);
  // False when the answer could not be sent whole.
  bool AnswerFile(int connection, const Request& request, int fd, const struct stat& facts,
                  const std::string& contentType, bool keepAlive);
  // Logs a send that failed because the client took nothing in time.
  void ReportTimeOut(const Request& request);
  std::optional<std::filesystem::path> Resolve(const std::string& target) const;
  void Log(const std::string& line);
  void CloseAll();

  Limits limits_;
  std::filesystem::path root_;
  std::uint64_t rate_ = 0;
  std::ostream* out_ = nullptr;
  std::mutex outMutex_;
  int listener_ = -1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::atomic<bool> stopping_{false};
  std::atomic<int> port_{0};
  std::mutex connectionsMutex_;
  std::condition_variable connectionsDone_;
  std::set<int> connections_;  // open, each served by its own thread
};

}  // namespace vesk::cli
