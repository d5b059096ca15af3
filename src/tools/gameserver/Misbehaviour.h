#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vesk::gameserver {

// What the test server can be told to do wrong (or to stop doing wrong).
enum class Misbehaviour {
  CloseMidFrame,  // the next numbered frame goes out half, then the connection closes
  Garbage,        // sixteen bytes that do not start a frame, at once
  SkipIndex,      // the next numbered frame skips one index
  RepeatIndex,    // the next numbered frame repeats the last index
  OneByteChunks,  // from now on every byte is written on its own
  Stall,          // stop reading and writing until Resume
  Resume,
  Close,  // close the connection now
};

// "close-mid-frame", "garbage", "skip-index", "repeat-index",
// "one-byte-chunks", "stall", "resume", "close".
std::string_view MisbehaviourName(Misbehaviour misbehaviour);
std::optional<Misbehaviour> MisbehaviourNamed(std::string_view name);

}  // namespace vesk::gameserver
