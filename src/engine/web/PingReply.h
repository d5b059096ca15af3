#pragma once

#include <string>

namespace engine {

enum class IPStatus {
  Success,                 // the target answered the echo
  TtlExpired,              // a router on the way answered: the time-to-live ran out
  DestinationUnreachable,  // a router or the target reported it cannot be reached
  TimedOut,                // no answer within the time-out, or the echo could not be sent
};

// How one ICMP echo ended.
struct PingReply {
  IPStatus status = IPStatus::TimedOut;
  // The address that answered (IPv4 text); "" when nobody did.
  std::string address;
  // Milliseconds from sending to the answer on engine::Clock; 0 without one.
  long roundtripTime = 0;
};

}  // namespace engine
