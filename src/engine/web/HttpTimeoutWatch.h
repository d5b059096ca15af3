#pragma once

#include <string>

#include "engine/web/HttpClient.h"

namespace engine {

// The time limits of one blocking transfer, read on engine::Clock: until
// connected, until the response head has ended, and between two pieces of
// the body.
class HttpTimeoutWatch {
 public:
  // Starts counting now.
  explicit HttpTimeoutWatch(const HttpTimeouts& limits);

  void Connected() { connected_ = true; }
  // Bytes arrived.
  void Activity();
  // Why the transfer must end now, or "" to go on waiting.
  std::string Overdue(bool headEnded) const;

 private:
  static double Now();
  static bool Exceeds(double since, std::chrono::milliseconds limit);

  HttpTimeouts limits_;
  double start_;
  double lastActivity_;
  bool connected_ = false;
};

}  // namespace engine
