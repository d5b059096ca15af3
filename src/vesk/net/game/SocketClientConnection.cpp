/*
 * Drives one stream socket at a time and turns its completions into events. Connect makes a new
 * socket current, OnConnected starts the first receive, and each successful OnReceived passes on
 * its bytes and starts the next. Completions compare their socket with client_ before acting, so
 * those of a replaced or closed socket fall away. client_ changes under socketMutex_, but sockets
 * are closed and events raised outside that lock.
 */
#include "vesk/net/game/SocketClientConnection.h"

#include <exception>
#include <utility>

#include "vesk/net/game/SocketClient.h"
#include "vesk/net/game/asio/StreamSocket.h"
#include "vesk/support/Log.h"

namespace vesk {

void SocketClientConnection::Connect(const std::string& serverAddress, int port) {
  Close();
  try {
    auto socket = StreamSocket::Open(serverAddress, port);
    {
      std::lock_guard lock(socketMutex_);
      client_ = socket;
    }
    // The lambda holds both the connection and the socket, keeping them alive until the completion
    // has run.
    socket->AsyncConnect([self = shared_from_this(), socket](const std::error_code& error) {
      self->OnConnected(socket, error);
    });
  } catch (const std::exception& error) {
    Close();
    Raise(connectError_, error.what());
  }
}

void SocketClientConnection::OnConnected(const std::shared_ptr<StreamSocket>& socket,
                                         const std::error_code& error) {
  if (error) {
    // If Close or another Connect came during the attempt, the socket is no longer current and its
    // error goes unreported.
    if (CloseIfCurrent(socket.get())) {
      Raise(connectError_, error.message());
    }
    return;
  }
  {
    std::lock_guard lock(socketMutex_);
    if (client_ != socket) {
      return;
    }
  }
  // Set before the event is raised, so a connect handler may send at once; otherwise its send
  // would end in Reconnect.
  connected_.store(true);
  Receive(socket);
  CreateConnectionAsyncArgs args{true};
  connectCompleted_.Raise(args);
}

void SocketClientConnection::Receive(const std::shared_ptr<StreamSocket>& socket) {
  auto buffer = std::make_shared<std::vector<std::uint8_t>>(SocketClient::bufferSize);
  socket->AsyncReceive(
      buffer->data(), buffer->size(),
      [self = shared_from_this(), socket, buffer](const std::error_code& error, std::size_t count) {
        self->OnReceived(socket, buffer, error, count);
      });
}

void SocketClientConnection::OnReceived(const std::shared_ptr<StreamSocket>& socket,
                                        const std::shared_ptr<std::vector<std::uint8_t>>& buffer,
                                        const std::error_code& error, std::size_t count) {
  {
    std::lock_guard lock(socketMutex_);
    if (client_ != socket) {
      return;
    }
  }
  if (StreamSocket::IsEndOfStream(error)) {
    if (CloseIfCurrent(socket.get())) {
      Raise(closed_, "NetWork, KeepConnect Error." + std::to_string(count));
    }
    return;
  }
  if (error) {
    if (CloseIfCurrent(socket.get())) {
      Raise(closed_, "NetWork, KeepConnect Error:" + error.message());
    }
    return;
  }
  // The vector keeps its full size and count marks the valid part: a 300-byte receive gives 10240
  // bytes with BytesTransferred 300. The array is moved away, hence the fresh one in Receive.
  SocketMessageReceivedFromServer args{std::move(*buffer), static_cast<std::int32_t>(count)};
  dataReceived_.Raise(args);
  // Started only after the handlers return, so one receive is pending at a time and chunks are
  // raised in stream order.
  Receive(socket);
}

void SocketClientConnection::SendMessageToServer(std::vector<std::uint8_t> data) {
  std::shared_ptr<StreamSocket> socket;
  {
    std::lock_guard lock(socketMutex_);
    socket = client_;
  }
  if (!socket) {
    Log::Write("NetWork,SendMessage Error.");
    NoArgs none;
    reconnect_.Raise(none);
    return;
  }
  // client_ is already set while a connect is under way, so this catches a send made too early.
  // The data is dropped, not queued.
  if (!connected_.load()) {
    Log::Write("NetWork,SendMessage Error:False");
    NoArgs none;
    reconnect_.Raise(none);
    return;
  }
  try {
    socket->Send(std::move(data), [self = shared_from_this(),
                                   socket](const std::error_code& error) {
      if (self->CloseIfCurrent(socket.get())) {
        self->Raise(self->closed_, "NetWork, SendMessageToServerComplete Error:" + error.message());
      }
    });
  } catch (const std::exception& error) {
    Close();
    Raise(closed_, std::string("NetWork, SendMessage Error:") + error.what());
  }
}

bool SocketClientConnection::CloseIfCurrent(const StreamSocket* socket) {
  std::shared_ptr<StreamSocket> closing;
  {
    std::lock_guard lock(socketMutex_);
    if (client_.get() != socket) {
      return false;
    }
    // Comparing and taking happen under one lock, so when a receive and a send of the same socket
    // both fail, only one gets true and raises the closing event.
    closing = std::exchange(client_, nullptr);
    connected_.store(false);
  }
  closing->Close();
  return true;
}

// Raises no event itself, and with no current socket it merely clears the flag, so repeated calls
// do no harm.
void SocketClientConnection::Close() {
  std::shared_ptr<StreamSocket> closing;
  {
    std::lock_guard lock(socketMutex_);
    closing = std::exchange(client_, nullptr);
    connected_.store(false);
  }
  if (closing) {
    closing->Close();
  }
}

void SocketClientConnection::Raise(SocketEvent<SocketMessageArgs>& event,
                                   const std::string& reason) {
  SocketMessageArgs args{reason};
  event.Raise(args);
}

void SocketClientConnection::Dispose() {
  // Only the handlers go; the socket stays open until Close.
  dataReceived_.Clear();
  connectCompleted_.Clear();
  closed_.Clear();
  connectError_.Clear();
  reconnect_.Clear();
}

}  // namespace vesk
