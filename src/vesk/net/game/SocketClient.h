#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vesk/net/game/ISocketClient.h"

namespace vesk {

class SocketClientConnection;

// The older byte transport, kept for code written against it; the game
// client uses TcpClient. No connect time-out and no pooled buffers: every
// receive of up to bufferSize bytes goes into a fresh array. A failed
// connect raises ConnectError, a failed or ended stream CloseHandler, and a
// send without a connected socket ReconnectHandler.
class SocketClient {
 public:
  static constexpr std::size_t bufferSize = 10240;

  using DataHandler = ISocketClient::DataHandler;
  using ConnectedHandler = std::function<void(CreateConnectionAsyncArgs&)>;
  using ReasonHandler = std::function<void(SocketMessageArgs&)>;
  using ReconnectHandler = std::function<void()>;

  SocketClient();
  // Drops the handlers and closes the socket.
  ~SocketClient();
  SocketClient(const SocketClient&) = delete;
  SocketClient& operator=(const SocketClient&) = delete;

  int AddSocketMessageReceivedFromServer(DataHandler handler);
  void RemoveSocketMessageReceivedFromServer(int id);
  int AddCreateConnectCompleted(ConnectedHandler handler);
  void RemoveCreateConnectCompleted(int id);
  int AddCloseHandler(ReasonHandler handler);
  void RemoveCloseHandler(int id);
  int AddConnectError(ReasonHandler handler);
  void RemoveConnectError(int id);
  int AddReconnectHandler(ReconnectHandler handler);
  void RemoveReconnectHandler(int id);

  // Closes any previous socket first.
  void Connect(const std::string& serverAddress, int port);
  void SendMessageToServer(std::vector<std::uint8_t> data);
  void Close();
  void Update() {}
  void Dispose();
  bool IsConnected() const;

 private:
  std::shared_ptr<SocketClientConnection> connection_;
};

}  // namespace vesk
