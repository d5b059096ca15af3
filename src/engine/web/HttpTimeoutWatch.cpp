/*
 * Compares clock readings with three limits whenever the owner asks; nothing here fires by itself.
 * Overdue tests connect, response and stall in that order, and the first limit passed supplies the
 * message.
 */
#include "engine/web/HttpTimeoutWatch.h"

#include "engine/core/Clock.h"

namespace engine {

HttpTimeoutWatch::HttpTimeoutWatch(const HttpTimeouts& limits)
    : limits_(limits), start_(Now()), lastActivity_(start_) {}

void HttpTimeoutWatch::Activity() { lastActivity_ = Now(); }

std::string HttpTimeoutWatch::Overdue(bool headEnded) const {
  if (!connected_ && Exceeds(start_, limits_.connect)) {
    return "The operation has timed out: no connection within " +
           std::to_string(limits_.connect.count()) + " ms";
  }
  if (!headEnded && Exceeds(start_, limits_.response)) {
    return "The operation has timed out: no response within " +
           std::to_string(limits_.response.count()) + " ms";
  }
  // Counted from the last Activity call, or from construction when there was none.
  if (headEnded && Exceeds(lastActivity_, limits_.stall)) {
    return "The operation has timed out: no data for " + std::to_string(limits_.stall.count()) +
           " ms";
  }
  return {};
}

double HttpTimeoutWatch::Now() { return Clock::Current().RealtimeSinceStartup(); }

// A limit of 0 never runs out.
bool HttpTimeoutWatch::Exceeds(double since, std::chrono::milliseconds limit) {
  // The clock gives seconds: 1.5 becomes 1500, which does not yet exceed a limit of 1500.
  return limit.count() > 0 && (Now() - since) * 1000.0 > static_cast<double>(limit.count());
}

}  // namespace engine
