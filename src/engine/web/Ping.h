#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/AsyncOperation.h"
#include "engine/web/PingReply.h"

namespace engine {

class IcmpSocket;

// One ICMP echo to an IPv4 address with a chosen time-to-live, as an
// operation frame tasks can wait on. It completes when the target or a
// router answers, or when the time-out (on engine::Clock) has passed. Where
// the system allows no ICMP socket (neither an unprivileged datagram socket
// nor a raw one), refuses the echo, or the address is not IPv4 text, the
// echo completes at once as timed out, with a warning naming why. Main
// thread only, except IsDone.
class Ping : public AsyncOperation {
 public:
  struct Options {
    int ttl = 128;
  };

  // Sends the echo now.
  static std::unique_ptr<Ping> Send(const std::string& address, int timeoutMilliseconds,
                                    Options options, const std::vector<std::uint8_t>& payload);

  ~Ping() override;

  // Reads what arrived and checks the time-out; true once done.
  bool Poll();
  bool KeepWaiting(const WaitStart&) override { return !Poll(); }

  const std::string& Address() const { return address_; }
  const Options& GetOptions() const { return options_; }
  // Valid once done.
  const PingReply& Reply() const { return reply_; }

 private:
  Ping(std::string address, int timeoutMilliseconds, Options options);
  void Start(const std::vector<std::uint8_t>& payload);
  void Finish(IPStatus status, std::string from);
  long ElapsedMilliseconds() const;

  std::string address_;
  int timeoutMilliseconds_;
  Options options_;
  double sentAt_ = 0;
  std::uint16_t sequence_ = 0;
  std::unique_ptr<IcmpSocket> socket_;
  PingReply reply_;
};

}  // namespace engine
