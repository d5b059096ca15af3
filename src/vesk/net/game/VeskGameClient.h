#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"

namespace vesk {

class ISocketClient;
class SocketMessageProcess;

// The scripts' connection to the game server: connects (after an optional
// delay in game time), numbers outgoing messages from 1 on each connection,
// checks the numbering of incoming ones, and calls the scripts' callbacks on
// the main thread only: the connect result half a second after it arrived,
// a close on the next frame, every message as its frame completes. Each
// connect gets a new transport and frame processor, so bytes of an old
// connection never reach a new one. Disposed on destruction and at quit.
class VeskGameClient : public engine::Behaviour {
 public:
  using ConnectCallback = std::function<void(bool connected)>;
  using CloseCallback = std::function<void()>;
  using MessageCallback =
      std::function<void(const std::vector<std::uint8_t>& body, std::uint16_t msgID)>;

  static constexpr double ConnectStateChangeDelay = 0.5;  // seconds of game time

  VeskGameClient() = default;
  ~VeskGameClient() override;

  // The client on the singleton root, added there on first use; nullptr
  // once the root is destroyed.
  static VeskGameClient* Instance();

  // Setting a callback replaces the previous one.
  void setOnConnectCallback(ConnectCallback callback) { onConnectCallback_ = std::move(callback); }
  void setOnClose(CloseCallback callback) { onClose_ = std::move(callback); }
  void setOnGetServerMessage(MessageCallback callback) {
    onGetServerMessage_ = std::move(callback);
  }

  bool isConnected() const { return isConnected_.load(); }
  // Starts a frame task that waits `delayTime` seconds of game time, then
  // connects. Throws std::logic_error when the object is not active.
  void ConnectToServer(const std::string& ip, int port, double delayTime = 0);
  // Sends one message with the next index; nothing before the first connect.
  // A body that does not fit a frame is an error (std::length_error) and
  // uses no index.
  void SendMessage(std::span<const std::uint8_t> data, std::uint16_t msgID);
  // The close callback runs on the next frame.
  void Close();
  // Close, then drop the transport, the frame processor, the pending connect
  // result and close, and the connect and close callbacks (the message
  // callback stays).
  void Dispose();
  bool IsEditor() const { return false; }
  int SelectedServer() const { return 0; }

 protected:
  void Update() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;

 private:
  engine::FrameTask ConnectAfter(std::string ip, int port, double delayTime);
  void Connect(const std::string& ip, int port);
  void DropConnection();
  void OnFrame(const std::vector<std::uint8_t>& frame);
  void ResetIndexes();

  ConnectCallback onConnectCallback_;
  CloseCallback onClose_;
  MessageCallback onGetServerMessage_;
  // Shared so that a callback that disposes or reconnects cannot free the
  // transport or the processor while a frame still uses them.
  std::shared_ptr<ISocketClient> client_;
  std::shared_ptr<SocketMessageProcess> messageProcess_;
  // Written by the transport's handlers on the socket threads.
  std::atomic<bool> isConnected_{false};
  std::atomic<bool> isConnectStateChange_{false};
  std::atomic<double> connectStateChangeTimer_{0};
  std::atomic<bool> isClose_{false};
  std::atomic<std::uint16_t> messageIndex_{0};
  std::atomic<std::uint16_t> receiveMessageIndex_{0};
};

}  // namespace vesk
