/*
 * Sends ICMP echo requests over IPv4 and matches what comes back to them by sequence number. The
 * constructor settles which kind of socket is used, and raw_ then steers Receive to ReceiveRaw,
 * which parses whole IP packets, or to ReceiveDatagram, which reads bare ICMP messages and turns
 * to ReceiveError for the socket's error queue. Receive does not wait: an empty result means that
 * no matching answer was there yet, so the caller asks again.
 */
#include "engine/web/icmp/IcmpSocket.h"

#include <arpa/inet.h>
#include <linux/errqueue.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace engine {
namespace {

constexpr std::size_t kIcmpHeader = 8;
constexpr std::size_t kReceiveBuffer = 1500;

std::string ErrorText(int error) { return std::strerror(error); }

// The Internet checksum: 16-bit big-endian words are added, carries are folded back into the low
// half, and the sum is inverted. An odd last byte counts as the high half of a word. An echo with
// identifier 1, sequence 1 and no payload sums 0x0800 + 0x0001 + 0x0001 = 0x0802, which gives
// 0xF7FD.
std::uint16_t Checksum(std::span<const std::uint8_t> bytes) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    sum += static_cast<std::uint32_t>(bytes[i] << 8 | bytes[i + 1]);
  }
  if (bytes.size() % 2 != 0) sum += static_cast<std::uint32_t>(bytes.back() << 8);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<std::uint16_t>(~sum);
}

std::uint16_t Read16(const std::uint8_t* at) {
  return static_cast<std::uint16_t>(at[0] << 8 | at[1]);
}

std::string AddressText(const in_addr& address) {
  std::array<char, INET_ADDRSTRLEN> text{};
  inet_ntop(AF_INET, &address, text.data(), text.size());
  return text.data();
}

IPStatus StatusOfIcmpType(std::uint8_t type) {
  if (type == ICMP_ECHOREPLY) return IPStatus::Success;
  if (type == ICMP_TIME_EXCEEDED) return IPStatus::TtlExpired;
  // ReceiveRaw gets here only with ICMP_DEST_UNREACH; from the error queue, any other type ends up
  // here too.
  return IPStatus::DestinationUnreachable;
}

// The echo request that an error message quotes (after its own IP header):
// true when it is ours.
bool QuotesOurEcho(std::span<const std::uint8_t> quoted, std::uint16_t identifier,
                   std::uint16_t sequence) {
  if (quoted.size() < sizeof(ip)) return false;
  // The low four bits count 32-bit words: 0x45 gives 5 * 4 = 20 bytes. IP options make the header
  // longer, so the size is checked again with the real length.
  const std::size_t headerLength = static_cast<std::size_t>(quoted[0] & 0x0F) * 4;
  if (quoted.size() < headerLength + kIcmpHeader) return false;
  const std::uint8_t* echo = quoted.data() + headerLength;
  return echo[0] == ICMP_ECHO && Read16(echo + 4) == identifier && Read16(echo + 6) == sequence;
}

}  // namespace

IcmpSocket::IcmpSocket() {
  fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
  if (fd_ >= 0) {
    const int on = 1;
    // Makes the system queue incoming ICMP errors on this socket, which is where ReceiveError
    // finds them.
    setsockopt(fd_, IPPROTO_IP, IP_RECVERR, &on, sizeof on);
  } else {
    // Kept aside because the next socket call may overwrite errno, and the exception names both
    // reasons.
    const int datagramError = errno;
    fd_ = socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd_ < 0) {
      throw std::runtime_error("no ICMP socket: datagram socket refused (" +
                               ErrorText(datagramError) + "), raw socket refused (" +
                               ErrorText(errno) + ")");
    }
    raw_ = true;
  }
  // A trace may be pointed at a broadcast address; the system then refuses
  // the echo only when it is configured to.
  const int on = 1;
  setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  // Only the low 16 bits fit the header field: process 70000 gets 4464. On a raw socket this tells
  // our echoes from those of other processes.
  identifier_ = static_cast<std::uint16_t>(getpid() & 0xFFFF);
}

IcmpSocket::~IcmpSocket() {
  if (fd_ >= 0) close(fd_);
}

void IcmpSocket::SendEcho(const std::string& address, int ttl, std::uint16_t sequence,
                          std::span<const std::uint8_t> payload) {
  sockaddr_in target{};
  target.sin_family = AF_INET;
  if (inet_pton(AF_INET, address.c_str(), &target.sin_addr) != 1) {
    throw std::runtime_error("not an IPv4 address: " + address);
  }
  // The value stays on the socket, so it is set before each send and holds until the next echo.
  if (setsockopt(fd_, IPPROTO_IP, IP_TTL, &ttl, sizeof ttl) != 0) {
    throw std::runtime_error("time-to-live " + std::to_string(ttl) +
                             " refused: " + ErrorText(errno));
  }
  // The header starts as zeros, which gives the echo its code 0 and leaves the checksum field
  // zero, as it must be while the sum is taken.
  std::vector<std::uint8_t> packet(kIcmpHeader);
  packet.reserve(kIcmpHeader + payload.size());
  packet[0] = ICMP_ECHO;
  packet[4] = static_cast<std::uint8_t>(identifier_ >> 8);
  packet[5] = static_cast<std::uint8_t>(identifier_ & 0xFF);
  packet[6] = static_cast<std::uint8_t>(sequence >> 8);
  packet[7] = static_cast<std::uint8_t>(sequence & 0xFF);
  packet.insert(packet.end(), payload.begin(), payload.end());
  const std::uint16_t sum = Checksum(packet);
  packet[2] = static_cast<std::uint8_t>(sum >> 8);
  packet[3] = static_cast<std::uint8_t>(sum & 0xFF);
  const auto sent = sendto(fd_, packet.data(), packet.size(), 0,
                           reinterpret_cast<const sockaddr*>(&target), sizeof target);
  if (sent != static_cast<ssize_t>(packet.size())) {
    throw std::runtime_error("echo to " + address + " not sent: " + ErrorText(errno));
  }
}

std::optional<IcmpSocket::Answer> IcmpSocket::Receive(std::uint16_t sequence) {
  return raw_ ? ReceiveRaw(sequence) : ReceiveDatagram(sequence);
}

// A raw socket sees every ICMP message with its IP header: echo replies
// carry our identifier and sequence, error messages quote our request.
std::optional<IcmpSocket::Answer> IcmpSocket::ReceiveRaw(std::uint16_t sequence) {
  std::array<std::uint8_t, kReceiveBuffer> buffer{};
  sockaddr_in from{};
  socklen_t fromLength = sizeof from;
  for (;;) {
    const auto length = recvfrom(fd_, buffer.data(), buffer.size(), 0,
                                 reinterpret_cast<sockaddr*>(&from), &fromLength);
    // Also the way out when nothing is waiting, as the socket does not block.
    if (length <= 0) return std::nullopt;
    const std::span<const std::uint8_t> packet(buffer.data(), static_cast<std::size_t>(length));
    const std::size_t headerLength = static_cast<std::size_t>(packet[0] & 0x0F) * 4;
    if (packet.size() < headerLength + kIcmpHeader) continue;
    const std::uint8_t* icmp = packet.data() + headerLength;
    const std::uint8_t type = icmp[0];
    const bool ourReply =
        type == ICMP_ECHOREPLY && Read16(icmp + 4) == identifier_ && Read16(icmp + 6) == sequence;
    // The size check above keeps this subspan in range; it may be empty, which QuotesOurEcho turns
    // down.
    const bool ourError =
        (type == ICMP_TIME_EXCEEDED || type == ICMP_DEST_UNREACH) &&
        QuotesOurEcho(packet.subspan(headerLength + kIcmpHeader), identifier_, sequence);
    if (ourReply || ourError) return Answer{StatusOfIcmpType(type), AddressText(from.sin_addr)};
  }
}

// A datagram socket gets only the replies to its own identifier (which the
// system chooses); error messages come through the socket's error queue.
std::optional<IcmpSocket::Answer> IcmpSocket::ReceiveDatagram(std::uint16_t sequence) {
  std::array<std::uint8_t, kReceiveBuffer> buffer{};
  sockaddr_in from{};
  socklen_t fromLength = sizeof from;
  for (;;) {
    const auto length = recvfrom(fd_, buffer.data(), buffer.size(), 0,
                                 reinterpret_cast<sockaddr*>(&from), &fromLength);
    // Either nothing is waiting or an ICMP error is pending; the error queue tells which.
    if (length < 0) return ReceiveError(sequence);
    // No IP header precedes the message here, so the type is byte 0 and the sequence starts at
    // byte 6. The identifier is not compared, since it need not be identifier_.
    if (static_cast<std::size_t>(length) >= kIcmpHeader && buffer[0] == ICMP_ECHOREPLY &&
        Read16(buffer.data() + 6) == sequence) {
      return Answer{IPStatus::Success, AddressText(from.sin_addr)};
    }
  }
}

std::optional<IcmpSocket::Answer> IcmpSocket::ReceiveError(std::uint16_t sequence) {
  // Each pass takes one message off the queue, so errors for other sequence numbers are dropped on
  // the way. The message header is rebuilt every time because recvmsg overwrites its lengths.
  for (;;) {
    std::array<std::uint8_t, kReceiveBuffer> buffer{};
    std::array<std::uint8_t, 512> control{};
    sockaddr_in target{};
    iovec io{buffer.data(), buffer.size()};
    msghdr message{};
    message.msg_name = &target;
    message.msg_namelen = sizeof target;
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control.data();
    message.msg_controllen = control.size();
    const auto length = recvmsg(fd_, &message, MSG_ERRQUEUE);
    if (length < 0) return std::nullopt;
    // The queue hands back the echo that was sent, not the message that reported the error, so the
    // sequence is at its usual offset.
    const bool ours =
        static_cast<std::size_t>(length) >= kIcmpHeader && Read16(buffer.data() + 6) == sequence;
    for (cmsghdr* entry = CMSG_FIRSTHDR(&message); ours && entry != nullptr;
         entry = CMSG_NXTHDR(&message, entry)) {
      if (entry->cmsg_level != IPPROTO_IP || entry->cmsg_type != IP_RECVERR) continue;
      const auto* error = reinterpret_cast<const sock_extended_err*>(CMSG_DATA(entry));
      // Errors raised by the local system share this queue but carry no ICMP type.
      if (error->ee_origin != SO_EE_ORIGIN_ICMP) continue;
      // The host that reported the error, such as the router where the time-to-live ran out;
      // target holds the address the echo was meant for.
      const auto* offender = reinterpret_cast<const sockaddr_in*>(SO_EE_OFFENDER(error));
      return Answer{StatusOfIcmpType(error->ee_type), AddressText(offender->sin_addr)};
    }
  }
}

}  // namespace engine
