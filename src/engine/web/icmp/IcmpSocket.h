#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/web/PingReply.h"

namespace engine {

// An ICMP socket for echo probes: an unprivileged datagram socket where the
// system's ping group allows it, else a raw socket (which needs the right to
// open one). Non-blocking; answers are read when asked for.
class IcmpSocket {
 public:
  struct Answer {
    IPStatus status;
    std::string from;
  };

  // Throws std::runtime_error naming why neither kind could be opened.
  IcmpSocket();
  ~IcmpSocket();
  IcmpSocket(const IcmpSocket&) = delete;
  IcmpSocket& operator=(const IcmpSocket&) = delete;

  // Sends an echo request with this time-to-live and sequence number; throws
  // std::runtime_error when the system refuses it.
  void SendEcho(const std::string& address, int ttl, std::uint16_t sequence,
                std::span<const std::uint8_t> payload);
  // The answer to the echo with this sequence number, if one has arrived;
  // other traffic is read and dropped.
  std::optional<Answer> Receive(std::uint16_t sequence);

 private:
  std::optional<Answer> ReceiveRaw(std::uint16_t sequence);
  std::optional<Answer> ReceiveDatagram(std::uint16_t sequence);
  std::optional<Answer> ReceiveError(std::uint16_t sequence);

  int fd_ = -1;
  bool raw_ = false;
  std::uint16_t identifier_ = 0;
};

}  // namespace engine
