#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tools/gameserver/GameServerScript.h"
#include "tools/gameserver/Misbehaviour.h"

namespace vesk::gameserver {

struct ReceivedMessage {
  int connection;  // 1 for the first accepted, and so on
  std::uint16_t id;
  std::uint16_t index;
  std::vector<std::uint8_t> body;
};

// A small game server for tests, benchmarks and the example game: accepts
// connections, decodes their frames with the codec library, numbers its own
// frames from 1 on each connection, and answers as its script says. All
// socket work runs on one thread of its own; every method may be called from
// any thread and takes effect on that thread in call order.
class GameServer {
 public:
  static constexpr int Latest = 0;  // the connection accepted last

  explicit GameServer(GameServerScript script = {});
  // Stops.
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  // Listens on host:port (0: a free port). Throws std::system_error.
  void Start(const std::string& host = "127.0.0.1", int port = 0);
  // Closes every connection and the listener and ends the server's thread.
  void Stop();
  int Port() const;
  // Runs on the server's thread after every accept, message, close and
  // undecodable frame; set before Start.
  void OnActivity(std::function<void()> hook);

  // Whether Received keeps every message (the default); set before Start.
  void KeepReceived(bool keep);

  int ConnectionsAccepted() const;
  int OpenConnections() const;
  std::size_t MessageCount() const;
  std::vector<ReceivedMessage> Received() const;
  int UndecodedFrames() const;
  // Waits, generously, until `condition` holds; it is checked after every
  // activity. False when it never did.
  bool WaitUntil(const std::function<bool()>& condition) const;

  void Send(std::uint16_t id, std::vector<std::uint8_t> body, int connection = Latest);
  void SendBatch(std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> messages,
                 int connection = Latest);
  void SendRaw(std::vector<std::uint8_t> bytes, int connection = Latest);
  void Misbehave(Misbehaviour misbehaviour, int connection = Latest);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace vesk::gameserver
