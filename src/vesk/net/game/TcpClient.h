#pragma once

#include <memory>

#include "vesk/net/game/ISocketClient.h"

namespace vesk {

class TcpConnection;

// The game client's byte transport: one TCP stream socket, connected with a
// time-out counted in frame time, read in chunks of up to
// ReceiveBufferPool::BufferSize bytes on the socket threads, written with
// queued asynchronous sends (whole arrays, in call order). Every failure
// closes the socket and raises the close event with its reason, once, unless
// the client is disposed. Closing, or a time-out, abandons a pending connect:
// its late completion changes nothing.
class TcpClient final : public ISocketClient {
 public:
  static constexpr double ConnectTimeOut = 10.0;  // seconds of frame time

  TcpClient();
  // Disposes and closes without a word; completions still pending find a
  // disposed client.
  ~TcpClient() override;
  TcpClient(const TcpClient&) = delete;
  TcpClient& operator=(const TcpClient&) = delete;

  int AddSocketMessageReceivedFromServer(DataHandler handler) override;
  void RemoveSocketMessageReceivedFromServer(int id) override;
  int AddConnectHandler(ConnectHandler handler) override;
  void RemoveConnectHandler(int id) override;
  int AddCloseHandler(CloseHandler handler) override;
  void RemoveCloseHandler(int id) override;

  void Dispose() override;
  void Close() override;
  // Counts engine::Time::DeltaTime() towards the connect time-out, or starts
  // the next receive.
  void Update() override;
  void Connect(const std::string& serverAddress, int port) override;
  void SendMessageToServer(std::vector<std::uint8_t> data) override;

  bool IsConnected() const;
  bool IsWaitForConnect() const;

 private:
  std::shared_ptr<TcpConnection> connection_;
};

}  // namespace vesk
