/*
 * Feeds JSON text to the game server script parser and checks what comes out. Good text is read
 * back field by field, including what an absent key leaves behind. Bad text must throw
 * std::invalid_argument with a message that starts with a known reason.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/ExpectError.h"
#include "tools/gameserver/GameServerScript.h"

namespace vesktest {
namespace {

using vesk::gameserver::GameServerScript;
using vesk::gameserver::Misbehaviour;

TEST(GameServerScriptTest, ReadsGreetingRepliesAndActions) {
  const auto script = GameServerScript::FromJson(R"({
    "echo": false,
    "greeting": [{"id": 1, "text": "welcome"}],
    "replies": [{"on": 10, "id": 11, "text": "pong"},
                {"on": 20, "action": "close-mid-frame", "id": 21, "hex": "0A0b"},
                {"on": 30, "id": 31, "text": "many", "repeat": 50},
                {"on": 40, "action": "stall"}]})");
  EXPECT_FALSE(script.echo);
  ASSERT_EQ(script.greeting.size(), 1u);
  EXPECT_EQ(script.greeting[0].id, 1);
  EXPECT_EQ(script.greeting[0].body,
            (std::vector<std::uint8_t>{'w', 'e', 'l', 'c', 'o', 'm', 'e'}));
  ASSERT_EQ(script.replies.size(), 4u);
  EXPECT_EQ(script.replies[1].action, Misbehaviour::CloseMidFrame);
  // The hex text "0A0b" gives two bytes, one for each pair of digits, and mixes upper and lower
  // case to show that both are read.
  EXPECT_EQ(script.replies[1].message->body, (std::vector<std::uint8_t>{0x0A, 0x0B}));
  EXPECT_EQ(script.replies[2].repeat, 50);
  EXPECT_EQ(script.replies[3].action, Misbehaviour::Stall);
  // An entry with an action but no id carries no message, so message has to be tested before it is
  // dereferenced.
  EXPECT_FALSE(script.replies[3].message);
  // With the key absent echo is on, which is why the script above has to switch it off explicitly.
  EXPECT_TRUE(GameServerScript::FromJson("{}").echo);
}

TEST(GameServerScriptTest, BadScriptsAreRefusedWithTheReason) {
  // Each text is paired with the start of its message, because the JSON library words the rest of
  // its own errors. "abc" fails for its odd digit count, while "zz" has an even count and so gets
  // as far as the digit check.
  const std::vector<std::pair<std::string, std::string>> bad = {
      {"not json", "game server script: [json.exception.parse_error"},
      {R"({"replies": [{"on": 70000, "id": 1}]})", "game server script: \"on\" must be"},
      {R"({"replies": [{"id": 1}]})", "game server script: [json.exception.out_of_range"},
      {R"({"replies": [{"on": 1, "action": "explode"}]})",
       "game server script: unknown action \"explode\""},
      {R"({"replies": [{"on": 1, "id": 2, "hex": "abc"}]})",
       "game server script: \"hex\" must hold whole bytes"},
      {R"({"replies": [{"on": 1, "id": 2, "hex": "zz"}]})",
       "game server script: \"hex\" must hold hexadecimal digits only"},
      {R"({"replies": [{"on": 1, "id": 2, "repeat": 0}]})",
       "game server script: \"repeat\" must be 1 or more"}};
  for (const auto& [text, reason] : bad) {
    ExpectError<std::invalid_argument>([&] { GameServerScript::FromJson(text); },
                                       ::testing::StartsWith(reason));
  }
}

}  // namespace
}  // namespace vesktest
