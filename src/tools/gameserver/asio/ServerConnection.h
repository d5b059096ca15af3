#pragma once

#include <asio/ip/tcp.hpp>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "tools/gameserver/Misbehaviour.h"
#include "vesk/net/game/SocketMessageProcess.h"

namespace vesk::gameserver {

// One accepted client of the test server. Lives on the server's thread only:
// reads frames through the client's own assembler and codec, and writes
// numbered frames in order, misbehaving when told to.
class ServerConnection : public std::enable_shared_from_this<ServerConnection> {
 public:
  struct Hooks {
    std::function<void(ServerConnection&, std::uint16_t id, std::uint16_t index,
                       std::vector<std::uint8_t> body)>
        received;
    std::function<void()> undecodable;
    std::function<void(ServerConnection&)> closed;
  };

  ServerConnection(asio::ip::tcp::socket socket, int number, Hooks hooks);
  ServerConnection(const ServerConnection&) = delete;
  ServerConnection& operator=(const ServerConnection&) = delete;

  int Number() const { return number_; }
  bool IsOpen() const { return open_; }

  void Start();
  // A frame with the next index.
  void Send(std::uint16_t id, const std::vector<std::uint8_t>& body);
  // Numbered frames, all in one write.
  void SendBatch(const std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>>& messages);
  void SendRaw(std::vector<std::uint8_t> bytes);
  void Misbehave(Misbehaviour misbehaviour);
  void Close();

 private:
  struct Outgoing {
    std::vector<std::uint8_t> bytes;
    bool closeAfter = false;
  };

  std::vector<std::uint8_t> Frame(std::uint16_t id, const std::vector<std::uint8_t>& body);
  std::uint16_t NextIndex();
  void Queue(std::vector<std::uint8_t> bytes, bool closeAfter);
  void Read();
  void OnRead(const std::error_code& error, std::size_t count);
  void OnFrame(const std::vector<std::uint8_t>& frame);
  void Write();
  void OnWritten(const std::error_code& error);

  asio::ip::tcp::socket socket_;
  int number_;
  Hooks hooks_;
  SocketMessageProcess process_;
  std::vector<std::uint8_t> readBuffer_;
  std::deque<Outgoing> outgoing_;
  std::uint16_t index_ = 0;
  bool skipNext_ = false;
  bool repeatNext_ = false;
  bool closeMidFrame_ = false;
  bool oneByteChunks_ = false;
  bool stalled_ = false;
  bool reading_ = false;
  bool writing_ = false;
  bool open_ = true;
};

}  // namespace vesk::gameserver
