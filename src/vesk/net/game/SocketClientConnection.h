#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "vesk/net/game/ISocketClient.h"
#include "vesk/net/game/SocketEvent.h"

namespace vesk {

class StreamSocket;

// The state and the completions behind one SocketClient; like
// TcpConnection, a completion of a socket that is no longer current changes
// nothing.
class SocketClientConnection : public std::enable_shared_from_this<SocketClientConnection> {
 public:
  struct NoArgs {};

  SocketEvent<SocketMessageReceivedFromServer>& DataReceived() { return dataReceived_; }
  SocketEvent<CreateConnectionAsyncArgs>& ConnectCompleted() { return connectCompleted_; }
  SocketEvent<SocketMessageArgs>& Closed() { return closed_; }
  SocketEvent<SocketMessageArgs>& ConnectError() { return connectError_; }
  SocketEvent<NoArgs>& Reconnect() { return reconnect_; }

  void Connect(const std::string& serverAddress, int port);
  void SendMessageToServer(std::vector<std::uint8_t> data);
  void Close();
  void Dispose();

  bool IsConnected() const { return connected_.load(); }

 private:
  void OnConnected(const std::shared_ptr<StreamSocket>& socket, const std::error_code& error);
  void Receive(const std::shared_ptr<StreamSocket>& socket);
  void OnReceived(const std::shared_ptr<StreamSocket>& socket,
                  const std::shared_ptr<std::vector<std::uint8_t>>& buffer,
                  const std::error_code& error, std::size_t count);
  // Closes `socket` when it is still the current one; false otherwise.
  bool CloseIfCurrent(const StreamSocket* socket);
  void Raise(SocketEvent<SocketMessageArgs>& event, const std::string& reason);

  SocketEvent<SocketMessageReceivedFromServer> dataReceived_;
  SocketEvent<CreateConnectionAsyncArgs> connectCompleted_;
  SocketEvent<SocketMessageArgs> closed_;
  SocketEvent<SocketMessageArgs> connectError_;
  SocketEvent<NoArgs> reconnect_;

  mutable std::mutex socketMutex_;
  std::shared_ptr<StreamSocket> client_;  // guarded by socketMutex_
  std::atomic<bool> connected_{false};
};

}  // namespace vesk
