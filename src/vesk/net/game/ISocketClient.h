#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vesk {

struct CreateConnectionAsyncArgs {
  bool ConnectionOk = false;
};

struct SocketMessageArgs {
  std::string Message;  // the reason text
};

// One received chunk. The receiver takes `Message` (move it out) and returns
// it to ReceiveBufferPool once it has used the bytes; a chunk nobody takes
// goes back to the pool by itself.
struct SocketMessageReceivedFromServer {
  std::vector<std::uint8_t> Message;
  std::int32_t BytesTransferred = 0;  // valid bytes at the start of Message
};

// The byte transport the game client sees. Events are raised on the socket's
// threads: handlers only set flags or queue data.
class ISocketClient {
 public:
  using DataHandler = std::function<void(SocketMessageReceivedFromServer&)>;
  using ConnectHandler = std::function<void(CreateConnectionAsyncArgs&)>;
  using CloseHandler = std::function<void(SocketMessageArgs&)>;

  virtual ~ISocketClient() = default;

  // Each Add returns an id for the matching Remove.
  virtual int AddSocketMessageReceivedFromServer(DataHandler handler) = 0;
  virtual void RemoveSocketMessageReceivedFromServer(int id) = 0;
  virtual int AddConnectHandler(ConnectHandler handler) = 0;
  virtual void RemoveConnectHandler(int id) = 0;
  virtual int AddCloseHandler(CloseHandler handler) = 0;
  virtual void RemoveCloseHandler(int id) = 0;

  virtual void Dispose() = 0;
  virtual void Close() = 0;
  // Main thread, once a frame.
  virtual void Update() = 0;
  virtual void Connect(const std::string& serverAddress, int port) = 0;
  // An empty array sends nothing.
  virtual void SendMessageToServer(std::vector<std::uint8_t> data) = 0;
};

}  // namespace vesk
