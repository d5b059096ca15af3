#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/FrameTask.h"
#include "engine/web/Ping.h"
#include "engine/web/PingReply.h"

namespace engine {
class Behaviour;
}

namespace vesk {

// The network trace the loading screen runs after repeated package-download
// failures: it looks the trace domain up, sends ICMP echoes with a growing
// time-to-live (1, 2, … up to TRACERT_HOPS) and writes one line per hop
// into `tracertRecord`, reporting the text to the telemetry endpoint when
// the lookup is done and again when the trace ends. Its frame tasks run on
// the owning behaviour, which keeps the trace as a member; `onDone` runs
// when the trace ends (the owner marks its download done). Main thread only.
class NetworkTrace {
 public:
  static constexpr std::int32_t TRACERT_HOPS = 30;
  static constexpr std::int32_t TRACERT_TIMEOUT = 3000;  // ms

  // The state of one probe.
  struct ICMP_PARAM {
    std::int64_t sendTicks = 0;  // engine::Clock, 100 ns ticks
    std::string target;
    engine::Ping::Options options;
  };

  NetworkTrace(engine::Behaviour& owner, std::function<void()> onDone);

  // Runs TracertDomain when `loadTry` is 2 (the third attempt has just
  // failed) and GameConfig's tracertDomain is set; true when it ran.
  bool MakeTracertReport(std::int32_t loadTry, std::string_view domain, std::string_view fileUrl);
  // Starts the record with the failed address and the route's target, sends
  // the report, and, when an address was found, the first probe (TTL 1).
  void TracertDomain(std::string_view domain, std::string_view fileUrl);
  // GET of the trace-report address; the answer is not read.
  void SendTracertReport(std::string_view tracertInfo);
  // One probe ended: its line, then the next probe or the end of the trace.
  void IcmpPingCompleted(const ICMP_PARAM& param, const engine::PingReply& reply);

  const std::string& tracertRecord() const { return tracertRecord_; }
  // A probe is under way.
  bool IsProbing() const { return probe_.IsRunning(); }

  // The one-byte echo payload.
  static const std::vector<std::uint8_t> PING_BUFFER;

 private:
  // The IPv4 address to probe; "" when there is none (the record says why).
  std::string TargetOf(const std::string& domain);
  void SendProbe(const std::string& target, int ttl);
  engine::FrameTask Probe(ICMP_PARAM param);
  static engine::FrameTask Report(std::string address);

  engine::Behaviour& owner_;
  std::function<void()> onDone_;
  std::string tracertRecord_;
  engine::FrameTask probe_;
};

}  // namespace vesk
