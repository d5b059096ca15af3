/*
 * Turns a JSON text into the script of greetings and replies that the test server follows.
 * FromJson parses the text once and hands each array entry to small readers that check ids,
 * bodies, action names and counts. A broken rule throws, so a script is returned whole or not at
 * all.
 */
#include "tools/gameserver/GameServerScript.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace vesk::gameserver {
namespace {

using Json = nlohmann::json;

// The value is read as long long before the range check, so 65536 is refused instead of wrapping
// to 0 in the cast. A number written as 10.0 is refused too.
std::uint16_t MessageId(const Json& entry, const char* key) {
  const Json& value = entry.at(key);
  if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > 65535) {
    throw std::invalid_argument(std::string("\"") + key + "\" must be a message id (0 to 65535)");
  }
  return static_cast<std::uint16_t>(value.get<int>());
}

std::vector<std::uint8_t> HexBytes(const std::string& hex) {
  if (hex.size() % 2 != 0) {
    throw std::invalid_argument("\"hex\" must hold whole bytes");
  }
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const std::string pair = hex.substr(i, 2);
    // The digits are checked first because std::stoi would also take a pair such as " 5" or "+5".
    if (pair.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
      throw std::invalid_argument("\"hex\" must hold hexadecimal digits only");
    }
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(pair, nullptr, 16)));
  }
  return bytes;
}

// "hex" wins over "text" when both are given; with neither the body is empty.
std::vector<std::uint8_t> Body(const Json& entry) {
  if (entry.contains("hex")) {
    return HexBytes(entry.at("hex").get<std::string>());
  }
  const std::string text = entry.value("text", std::string());
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

ScriptedMessage Message(const Json& entry) { return {MessageId(entry, "id"), Body(entry)}; }

ScriptedReply Reply(const Json& entry) {
  ScriptedReply reply;
  reply.on = MessageId(entry, "on");
  if (entry.contains("action")) {
    const auto name = entry.at("action").get<std::string>();
    reply.action = MisbehaviourNamed(name);
    if (!reply.action) {
      throw std::invalid_argument("unknown action \"" + name + "\"");
    }
  }
  // "id" alone decides whether a message is sent, so an entry may hold just an action.
  if (entry.contains("id")) {
    reply.message = Message(entry);
  }
  reply.repeat = entry.value("repeat", 1);
  if (reply.repeat < 1) {
    throw std::invalid_argument("\"repeat\" must be 1 or more");
  }
  return reply;
}

}  // namespace

GameServerScript GameServerScript::FromJson(std::string_view text) {
  try {
    const Json root = Json::parse(text);
    GameServerScript script;
    script.echo = root.value("echo", true);
    for (const Json& entry : root.value("greeting", Json::array())) {
      script.greeting.push_back(Message(entry));
    }
    for (const Json& entry : root.value("replies", Json::array())) {
      script.replies.push_back(Reply(entry));
    }
    return script;
  } catch (const Json::exception& error) {
    // Json::exception does not derive from std::invalid_argument, so it is turned into one here to
    // keep the single type callers are promised.
    throw std::invalid_argument(std::string("game server script: ") + error.what());
  } catch (const std::invalid_argument& error) {
    throw std::invalid_argument(std::string("game server script: ") + error.what());
  }
}

}  // namespace vesk::gameserver
