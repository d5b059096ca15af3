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
struct StateObject;

// The state and the completions behind one TcpClient. Completions hold it
// alive, so it outlives its TcpClient until the socket's last completion has
// run; each completion names the socket it came from, and one from a socket
// that is no longer current (closed, timed out, replaced) changes nothing.
class TcpConnection : public std::enable_shared_from_this<TcpConnection> {
 public:
  static constexpr double ConnectTimeOut = 10.0;

  SocketEvent<SocketMessageReceivedFromServer>& DataReceived() { return dataReceived_; }
  SocketEvent<CreateConnectionAsyncArgs>& Connected() { return connected_; }
  SocketEvent<SocketMessageArgs>& Closed() { return closed_; }

  void Connect(const std::string& serverAddress, int port);
  void Update(double deltaTime);
  void SendMessageToServer(std::vector<std::uint8_t> data);
  void Close();
  void Dispose();
  // Dispose, then close without a word: the owner is gone.
  void Abandon();

  bool IsConnected() const { return isConnected_.load(); }
  bool IsWaitForConnect() const { return isWaitForConnect_.load(); }

 private:
  std::shared_ptr<StreamSocket> CurrentSocket() const;
  bool IsCurrent(const std::shared_ptr<StreamSocket>& socket) const;
  void OnConnected(const std::shared_ptr<StreamSocket>& socket, const std::error_code& error);
  void TimeOut();
  void StartReceive();
  void OnReceived(const std::shared_ptr<StateObject>& state, const std::error_code& error,
                  std::size_t count);
  void Deliver(const std::shared_ptr<StateObject>& state, std::size_t count);
  void OnSendFailed(const std::shared_ptr<StreamSocket>& socket, const std::error_code& error);
  // Detaches and closes the current socket, or only `expected` when given:
  // false when `expected` is not current, so that two failures of one socket
  // on two threads report one close.
  bool CloseSocket(const StreamSocket* expected);
  void CloseAndNotify(const std::string& reason, const StreamSocket* expected = nullptr);
  void RaiseConnected(bool ok);

  // Held while a receive completion is processed, for every connection.
  static std::mutex& ReceiveLock();

  SocketEvent<SocketMessageReceivedFromServer> dataReceived_;
  SocketEvent<CreateConnectionAsyncArgs> connected_;
  SocketEvent<SocketMessageArgs> closed_;

  mutable std::mutex socketMutex_;
  std::shared_ptr<StreamSocket> client_;  // guarded by socketMutex_
  std::atomic<bool> isConnected_{false};
  std::atomic<bool> isWaitForConnect_{false};
  std::atomic<double> waitForConnectTimer_{0};
  std::atomic<bool> isReceiving_{false};
  std::atomic<bool> isDispose_{false};
  std::string serverAddress_;  // main thread
  int port_ = 0;
};

}  // namespace vesk
