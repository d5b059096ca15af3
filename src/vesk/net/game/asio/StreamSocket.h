#pragma once

#include <asio/ip/tcp.hpp>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace vesk {

// One TCP stream socket on the socket threads. Every call may come from any
// thread: the socket object itself is touched under one lock. Completions
// run on the socket threads and keep the socket alive until they have run.
class StreamSocket : public std::enable_shared_from_this<StreamSocket> {
 public:
  using Completion = std::function<void(const std::error_code&)>;
  using ReceiveCompletion = std::function<void(const std::error_code&, std::size_t)>;

  // Resolves `host` on the calling thread (blocking) and opens a socket for
  // the first address, no-delay on. Throws std::system_error, or
  // std::invalid_argument for a port outside 0 to 65535.
  static std::shared_ptr<StreamSocket> Open(const std::string& host, int port);

  explicit StreamSocket(const asio::ip::tcp::endpoint& endpoint);
  StreamSocket(const StreamSocket&) = delete;
  StreamSocket& operator=(const StreamSocket&) = delete;

  void AsyncConnect(Completion done);
  // `data` must stay valid until `done` has run.
  void AsyncReceive(std::uint8_t* data, std::size_t size, ReceiveCompletion done);
  // Writes whole arrays one after another, in call order; `failed` runs when
  // this array's write fails (the arrays queued behind it are dropped).
  void Send(std::vector<std::uint8_t> data, Completion failed);
  // Shuts a connected socket down both ways, then closes it; the first error.
  std::error_code Close();

  // The peer closed its side: a receive completed with nothing more to come.
  static bool IsEndOfStream(const std::error_code& error);

 private:
  struct Outgoing {
    std::vector<std::uint8_t> data;
    Completion failed;
  };

  void WriteFront();
  void OnWritten(const std::error_code& error);

  mutable std::mutex mutex_;
  asio::ip::tcp::socket socket_;
  asio::ip::tcp::endpoint endpoint_;
  std::deque<Outgoing> outgoing_;
  bool writing_ = false;
};

}  // namespace vesk
