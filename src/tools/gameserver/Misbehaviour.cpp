/*
 * Maps each misbehaviour to its script name and back by searching one table, so both directions
 * agree.
 */
#include "tools/gameserver/Misbehaviour.h"

#include <array>
#include <utility>

namespace vesk::gameserver {
namespace {

// A new enumerator needs a row here and a larger size. With fewer rows than the size, the spare
// entries would pair the first enumerator with an empty name, which MisbehaviourNamed would then
// match for empty text.
constexpr std::array<std::pair<Misbehaviour, std::string_view>, 8> kNames = {{
    {Misbehaviour::CloseMidFrame, "close-mid-frame"},
    {Misbehaviour::Garbage, "garbage"},
    {Misbehaviour::SkipIndex, "skip-index"},
    {Misbehaviour::RepeatIndex, "repeat-index"},
    {Misbehaviour::OneByteChunks, "one-byte-chunks"},
    {Misbehaviour::Stall, "stall"},
    {Misbehaviour::Resume, "resume"},
    {Misbehaviour::Close, "close"},
}};

}  // namespace

std::string_view MisbehaviourName(Misbehaviour misbehaviour) {
  for (const auto& [value, name] : kNames) {
    if (value == misbehaviour) {
      return name;
    }
  }
  return {};
}

std::optional<Misbehaviour> MisbehaviourNamed(std::string_view name) {
  for (const auto& [value, text] : kNames) {
    if (text == name) {
      return value;
    }
  }
  return std::nullopt;
}

}  // namespace vesk::gameserver
