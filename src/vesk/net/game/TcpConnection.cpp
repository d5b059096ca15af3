/*
 * Drives one stream socket at a time from connect to close, between the thread that calls Update
 * and the socket completions. Connect installs a socket, its completion starts the first receive,
 * and each delivered chunk starts the next, with Update starting one when none is pending. A
 * connect that cannot be started raises Connected with false, while later failures go through
 * CloseAndNotify. Atomic flags gate these steps, and comparing a completion's socket with client_
 * under socketMutex_ tells a live completion from a stale one.
 */
#include "vesk/net/game/TcpConnection.h"

#include <exception>
#include <utility>

#include "engine/scene/Time.h"
#include "vesk/net/game/ReceiveBufferPool.h"
#include "vesk/net/game/StateObject.h"
#include "vesk/net/game/asio/StreamSocket.h"
#include "vesk/support/Log.h"

namespace vesk {

// Allocated once and never destroyed, since a socket thread may still take the lock while statics
// are torn down.
std::mutex& TcpConnection::ReceiveLock() {
  static std::mutex* lock = new std::mutex();
  return *lock;
}

std::shared_ptr<StreamSocket> TcpConnection::CurrentSocket() const {
  std::lock_guard lock(socketMutex_);
  return client_;
}

bool TcpConnection::IsCurrent(const std::shared_ptr<StreamSocket>& socket) const {
  std::lock_guard lock(socketMutex_);
  return client_ == socket;
}

void TcpConnection::Connect(const std::string& serverAddress, int port) {
  // A second call while a connect is pending is logged and dropped, and the stored address stays
  // that of the first.
  if (isWaitForConnect_.load()) {
    Log::Write(Log::ERROR, "NetWork, Connect Error. ( connecting " + serverAddress_ + ":" +
                               std::to_string(port_) + ", please waiting... )");
    return;
  }
  serverAddress_ = serverAddress;
  port_ = port;
  isConnected_.store(false);
  isWaitForConnect_.store(true);
  waitForConnectTimer_.store(0);
  isReceiving_.store(false);  // a receive of the socket this connect replaces
  try {
    auto socket = StreamSocket::Open(serverAddress, port);
    std::shared_ptr<StreamSocket> previous;
    {
      std::lock_guard lock(socketMutex_);
      // After this swap the old socket is no longer current, so whatever its Close aborts is
      // ignored instead of counting against the new socket.
      previous = std::exchange(client_, socket);
    }
    if (previous) {
      previous->Close();
    }
    socket->AsyncConnect([self = shared_from_this(), socket](const std::error_code& error) {
      self->OnConnected(socket, error);
    });
  } catch (const std::exception& error) {
    // Resets the state before the handlers hear of the failure, so a handler that calls Connect
    // again is not turned away as still pending.
    Close();
    RaiseConnected(false);
    Log::Write(std::string("NetWork, Connect Error. (") + error.what() + ")");
  }
}

void TcpConnection::OnConnected(const std::shared_ptr<StreamSocket>& socket,
                                const std::error_code& error) {
  {
    // TimeOut and CloseSocket clear the pending flag under the same lock, so just one of them or
    // this completion ends the connect. The lock is released before handlers run, because one that
    // calls Close or sends would take it again.
    std::lock_guard lock(socketMutex_);
    if (client_ != socket || !isWaitForConnect_.load()) {
      return;  // timed out, closed or replaced meanwhile
    }
    isWaitForConnect_.store(false);
    isConnected_.store(!error);
  }
  // A connect that fails here reaches listeners as a close event with its reason, not as Connected
  // with false.
  if (error) {
    CloseAndNotify("NetWork, ConnectCallback Error:" + error.message(), socket.get());
    return;
  }
  Log::Write("Net,Connected");
  RaiseConnected(true);
  StartReceive();
}

void TcpConnection::Update(double deltaTime) {
  if (isWaitForConnect_.load()) {
    // Sums frame times until they pass the limit: with frames of 4 seconds the sums are 4, 8 and
    // 12, and the third call times out.
    const double waited = waitForConnectTimer_.load() + deltaTime;
    waitForConnectTimer_.store(waited);
    if (waited > ConnectTimeOut + engine::Time::kTolerance) {
      TimeOut();
    }
    return;
  }
  // Restarts reading after a receive that did not chain the next one, such as one of zero bytes.
  if (CurrentSocket()) {
    StartReceive();
  }
}

void TcpConnection::TimeOut() {
  {
    std::lock_guard lock(socketMutex_);
    // The connect may have completed between Update's test and this lock, and then it stands.
    if (!isWaitForConnect_.load()) {
      return;
    }
    isWaitForConnect_.store(false);
  }
  CloseAndNotify("NetWork, Connect TimeOut.");
}

void TcpConnection::StartReceive() {
  if (!isConnected_.load() || isWaitForConnect_.load()) {
    return;
  }
  bool idle = false;
  // Update and the completions can get here on different threads; the exchange lets one of them
  // start a receive and turns the others back.
  if (!isReceiving_.compare_exchange_strong(idle, true)) {
    return;
  }
  auto socket = CurrentSocket();
  if (!socket) {
    isReceiving_.store(false);
    return;
  }
  // The completion shares this state, which keeps the socket and the buffer alive until the
  // receive has ended.
  auto state = std::make_shared<StateObject>(StateObject{socket, ReceiveBufferPool::SpawnBuffer()});
  try {
    socket->AsyncReceive(
        state->buffer.data(), state->buffer.size(),
        [self = shared_from_this(), state](const std::error_code& error, std::size_t count) {
          self->OnReceived(state, error, count);
        });
  } catch (const std::exception& error) {
    // Gives back the flag and the buffer that the completion would otherwise return.
    isReceiving_.store(false);
    ReceiveBufferPool::RecycleBuffer(std::move(state->buffer));
    CloseAndNotify(std::string("NetWork, BeginReceive Error:") + error.what());
  }
}

void TcpConnection::OnReceived(const std::shared_ptr<StateObject>& state,
                               const std::error_code& error, std::size_t count) {
  const auto& socket = state->workSocket;
  std::string failure;
  if (isDispose_.load()) {
    Log::Write("-------socket is dispose-----");
  } else if (!IsCurrent(socket)) {
    // closed or replaced: its aborted receive is nobody's business
  } else if (!isReceiving_.load()) {
    Log::Write(Log::ERROR, "------socket is not receiving-----");
  } else if (!isConnected_.load()) {
    isReceiving_.store(false);
    failure = "NetWork, ReceiveCallback Error:{socket disconnect}";
  } else {
    // Clearing the flag lets Update start the next receive while this chunk is still with the
    // handlers. The lock holds that receive's completion back until this one is done, which keeps
    // chunks in order. It is shared, so a slow handler delays the other connections too.
    std::lock_guard lock(ReceiveLock());
    isReceiving_.store(false);
    if (StreamSocket::IsEndOfStream(error)) {
      failure = "NetWork, ReceiveCallback Error:{socket disconnect}";
    } else if (error) {
      failure = "NetWork, ReceiveCallback Error:" + error.message();
    } else if (count > 0 && isConnected_.load()) {
      Deliver(state, count);
      StartReceive();
    }
  }
  // Deliver moves the buffer out and leaves this one empty, so only an undelivered buffer is
  // recycled here.
  if (!state->buffer.empty()) {
    ReceiveBufferPool::RecycleBuffer(std::move(state->buffer));
  }
  // Reported after ReceiveLock is released, so the close handlers do not run under it.
  if (!failure.empty()) {
    CloseAndNotify(failure, socket.get());
  }
}

void TcpConnection::Deliver(const std::shared_ptr<StateObject>& state, std::size_t count) {
  // The array keeps its full size, and only the first count bytes are data: a receive of 10 bytes
  // passes the whole buffer with 10. A handler may move the array out and keep it; one left in
  // place goes back to the pool.
  SocketMessageReceivedFromServer args{std::move(state->buffer), static_cast<std::int32_t>(count)};
  dataReceived_.Raise(args);
  if (!args.Message.empty()) {
    ReceiveBufferPool::RecycleBuffer(std::move(args.Message));
  }
}

void TcpConnection::SendMessageToServer(std::vector<std::uint8_t> data) {
  // Data sent while a connect is pending is dropped, not queued for later.
  if (data.empty() || isWaitForConnect_.load()) {
    return;
  }
  auto socket = CurrentSocket();
  if (!socket) {
    return;
  }
  try {
    socket->Send(std::move(data),
                 [self = shared_from_this(), socket](const std::error_code& error) {
                   self->OnSendFailed(socket, error);
                 });
  } catch (const std::exception& error) {
    CloseAndNotify(std::string("NetWork, SendMessage Error:") + error.what());
  }
}

void TcpConnection::OnSendFailed(const std::shared_ptr<StreamSocket>& socket,
                                 const std::error_code& error) {
  CloseAndNotify("NetWork, SendMessageToServerComplete Error:" + error.message(), socket.get());
}

bool TcpConnection::CloseSocket(const StreamSocket* expected) {
  bool wasConnected = false;
  std::shared_ptr<StreamSocket> socket;
  {
    // Detaching the socket and resetting the flags is one step under the lock. If a send and a
    // receive of one socket both fail, the first caller empties client_, and the second finds it
    // different from its expected socket and returns false.
    std::lock_guard lock(socketMutex_);
    if (expected != nullptr && client_.get() != expected) {
      return false;
    }
    wasConnected = isConnected_.exchange(false);
    socket = std::exchange(client_, nullptr);
    isWaitForConnect_.store(false);
    waitForConnectTimer_.store(0);
    isReceiving_.store(false);
  }
  if (socket) {
    const std::error_code error = socket->Close();
    if (error && wasConnected) {
      Log::Write("NetWork, Close err:" + error.message());
    }
  }
  if (wasConnected) {
    Log::Write("-----NetWork, Close------");
  }
  return true;
}

void TcpConnection::Close() { CloseSocket(nullptr); }

void TcpConnection::CloseAndNotify(const std::string& reason, const StreamSocket* expected) {
  // CloseSocket is tested first, so a disposed connection still closes its socket and only the
  // event is held back.
  if (!CloseSocket(expected) || isDispose_.load()) {
    return;
  }
  SocketMessageArgs args{reason};
  closed_.Raise(args);
}

void TcpConnection::RaiseConnected(bool ok) {
  CreateConnectionAsyncArgs args{ok};
  connected_.Raise(args);
}

// Silences the events but leaves the socket open; closing it is up to Close or Abandon.
void TcpConnection::Dispose() {
  isDispose_.store(true);
  dataReceived_.Clear();
  connected_.Clear();
  closed_.Clear();
}

void TcpConnection::Abandon() {
  // Comes before the socket is closed, so completions aborted by that find the connection disposed
  // and report nothing.
  Dispose();
  std::shared_ptr<StreamSocket> socket;
  {
    std::lock_guard lock(socketMutex_);
    socket = std::exchange(client_, nullptr);
    isConnected_.store(false);
    isWaitForConnect_.store(false);
    isReceiving_.store(false);
  }
  if (socket) {
    socket->Close();
  }
}

}  // namespace vesk
