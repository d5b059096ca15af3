#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "tools/gameserver/Misbehaviour.h"

namespace vesk::gameserver {

struct ScriptedMessage {
  std::uint16_t id = 0;
  std::vector<std::uint8_t> body;
};

// The answer to every request with message id `on`.
struct ScriptedReply {
  std::uint16_t on = 0;
  std::optional<Misbehaviour> action;      // done first, when set
  std::optional<ScriptedMessage> message;  // then sent, when set
  int repeat = 1;                          // copies of the message, all in one write
};

// What the test server answers. A request without a scripted reply comes
// back unchanged (same id and body) while `echo` is on.
struct GameServerScript {
  bool echo = true;
  std::vector<ScriptedMessage> greeting;  // sent to each new connection
  std::vector<ScriptedReply> replies;

  // {"echo": true,
  //  "greeting": [{"id": 1, "text": "welcome"}],
  //  "replies": [{"on": 10, "id": 11, "text": "pong"},
  //              {"on": 20, "action": "close-mid-frame", "id": 21, "hex": "0a0b"},
  //              {"on": 30, "id": 31, "text": "many", "repeat": 50}]}
  // Throws std::invalid_argument naming what is wrong.
  static GameServerScript FromJson(std::string_view text);
};

}  // namespace vesk::gameserver
