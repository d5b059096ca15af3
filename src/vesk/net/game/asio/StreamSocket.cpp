/*
 * Runs one TCP connection through asio: Open resolves the host and creates the socket,
 * AsyncConnect connects it, and receives and sends then run independently. Send queues its array;
 * one write is in flight at a time, and OnWritten starts the next through WriteFront until the
 * queue is empty. The mutex guards the socket, the queue and writing_. Handlers hold
 * shared_from_this(), so the object must be owned by a shared_ptr.
 */
#include "vesk/net/game/asio/StreamSocket.h"

#include <asio/connect.hpp>
#include <asio/error.hpp>
#include <asio/write.hpp>
#include <stdexcept>

#include "vesk/net/game/asio/SocketThreads.h"

namespace vesk {

std::shared_ptr<StreamSocket> StreamSocket::Open(const std::string& host, int port) {
  if (port < 0 || port > 65535) {
    throw std::invalid_argument("port out of range: " + std::to_string(port));
  }
  asio::ip::tcp::resolver resolver(SocketThreads::Context());
  const auto results = resolver.resolve(host, std::to_string(port));
  // A failed resolve has already thrown, so begin() is valid; further addresses are not tried.
  return std::make_shared<StreamSocket>(results.begin()->endpoint());
}

StreamSocket::StreamSocket(const asio::ip::tcp::endpoint& endpoint)
    : socket_(SocketThreads::Context()), endpoint_(endpoint) {
  socket_.open(endpoint.protocol());
  socket_.set_option(asio::ip::tcp::no_delay(true));
}

void StreamSocket::AsyncConnect(Completion done) {
  std::lock_guard lock(mutex_);
  socket_.async_connect(endpoint_, [self = shared_from_this(), done = std::move(done)](
                                       const std::error_code& error) { done(error); });
}

void StreamSocket::AsyncReceive(std::uint8_t* data, std::size_t size, ReceiveCompletion done) {
  std::lock_guard lock(mutex_);
  socket_.async_read_some(
      asio::buffer(data, size),
      [self = shared_from_this(), done = std::move(done)](
          const std::error_code& error, std::size_t count) { done(error, count); });
}

void StreamSocket::Send(std::vector<std::uint8_t> data, Completion failed) {
  std::lock_guard lock(mutex_);
  outgoing_.push_back({std::move(data), std::move(failed)});
  if (!writing_) {
    WriteFront();
  }
}

// Called with the lock held.
void StreamSocket::WriteFront() {
  writing_ = true;
  // The buffer only points into the front element. push_back on a deque keeps references to
  // elements valid, but the element must stay queued until OnWritten removes it.
  asio::async_write(socket_, asio::buffer(outgoing_.front().data),
                    [self = shared_from_this()](const std::error_code& error, std::size_t) {
                      self->OnWritten(error);
                    });
}

void StreamSocket::OnWritten(const std::error_code& error) {
  Completion failed;
  {
    std::lock_guard lock(mutex_);
    if (error) {
      failed = std::move(outgoing_.front().failed);
      outgoing_.clear();
      writing_ = false;
    } else {
      outgoing_.pop_front();
      writing_ = false;
      if (!outgoing_.empty()) {
        WriteFront();
      }
    }
  }
  // Called after the lock is released: the callback may call Send or Close, which take the same
  // non-recursive mutex.
  if (failed) {
    failed(error);
  }
}

std::error_code StreamSocket::Close() {
  std::lock_guard lock(mutex_);
  std::error_code first;
  if (!socket_.is_open()) {
    return first;
  }
  std::error_code connected;
  // Serves as the connection test: it fails on an unconnected socket, where shutdown would only
  // report an error.
  socket_.remote_endpoint(connected);
  if (!connected) {
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, first);
  }
  std::error_code closed;
  socket_.close(closed);
  return first ? first : closed;
}

bool StreamSocket::IsEndOfStream(const std::error_code& error) { return error == asio::error::eof; }

}  // namespace vesk
