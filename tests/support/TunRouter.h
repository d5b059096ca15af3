#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/if_tun.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace vesktest {

// Plays the routers and the far host of a route for ICMP probes, inside a
// network namespace of the calling process's own (call it in a child): the
// namespace's one link is a TUN device with the address 198.51.100.1/24, so
// echoes to 198.51.100.x reach this object instead of any network. For
// each echo it reads, it answers as the test tells it: a router's "time
// exceeded" or the target's echo reply.
class TunRouter {
 public:
  static constexpr const char* kLocal = "198.51.100.1";

  // False when the namespace or the device cannot be made.
  bool Open() {
    if (unshare(CLONE_NEWNET) != 0) return false;
    fd_ = open("/dev/net/tun", O_RDWR | O_CLOEXEC);
    if (fd_ < 0) return false;
    ifreq device{};
    device.ifr_flags = IFF_TUN | IFF_NO_PI;
    std::strncpy(device.ifr_name, "trace0", IFNAMSIZ - 1);
    if (ioctl(fd_, TUNSETIFF, &device) != 0) return false;
    const int control = socket(AF_INET, SOCK_DGRAM, 0);
    bool ok = SetAddress(control, SIOCSIFADDR, kLocal) &&
              SetAddress(control, SIOCSIFNETMASK, "255.255.255.0");
    device.ifr_flags = IFF_UP | IFF_RUNNING;
    ok = ok && ioctl(control, SIOCSIFFLAGS, &device) == 0;
    close(control);
    return ok;
  }
  ~TunRouter() {
    if (fd_ >= 0) close(fd_);
  }

  // Lets unprivileged ICMP datagram sockets open for these groups.
  static void SetPingGroups(const std::string& range) {
    std::ofstream("/proc/sys/net/ipv4/ping_group_range") << range;
  }

  // Reads the next echo (waiting up to 5 s) and answers it: from `router`
  // with "time exceeded", or, when `router` is empty, as its target. False
  // when no echo came.
  bool Answer(const std::string& router) {
    std::vector<std::uint8_t> echo;
    if (!ReadEcho(echo)) return false;
    const std::size_t header = static_cast<std::size_t>(echo[0] & 0x0F) * 4;
    std::vector<std::uint8_t> icmp;
    std::array<std::uint8_t, 4> from{};
    if (router.empty()) {
      icmp.assign(echo.begin() + static_cast<long>(header), echo.end());
      icmp[0] = 0;  // echo reply
      std::copy(echo.begin() + 16, echo.begin() + 20, from.begin());
    } else {
      icmp = {11, 0, 0, 0, 0, 0, 0, 0};  // time exceeded in transit
      icmp.insert(icmp.end(), echo.begin(), echo.begin() + static_cast<long>(header + 8));
      inet_pton(AF_INET, router.c_str(), from.data());
    }
    icmp[2] = icmp[3] = 0;
    Put16(icmp, 2, Checksum(icmp));
    std::vector<std::uint8_t> packet = {0x45, 0, 0, 0, 0, 0, 0, 0, 64, 1, 0, 0};
    packet.insert(packet.end(), from.begin(), from.end());
    packet.insert(packet.end(), echo.begin() + 12, echo.begin() + 16);  // back to the sender
    Put16(packet, 2, static_cast<std::uint16_t>(packet.size() + icmp.size()));
    Put16(packet, 10, Checksum(packet));
    packet.insert(packet.end(), icmp.begin(), icmp.end());
    return write(fd_, packet.data(), packet.size()) == static_cast<ssize_t>(packet.size());
  }

 private:
  static bool SetAddress(int control, unsigned long request, const char* text) {
    ifreq device{};
    std::strncpy(device.ifr_name, "trace0", IFNAMSIZ - 1);
    auto* address = reinterpret_cast<sockaddr_in*>(&device.ifr_addr);
    address->sin_family = AF_INET;
    inet_pton(AF_INET, text, &address->sin_addr);
    return ioctl(control, request, &device) == 0;
  }

  // Other traffic the system sends on the link (none is expected) is skipped.
  bool ReadEcho(std::vector<std::uint8_t>& echo) {
    for (int reads = 0; reads < 16; ++reads) {
      pollfd wait{fd_, POLLIN, 0};
      if (poll(&wait, 1, 5000) != 1) return false;
      std::array<std::uint8_t, 2048> buffer{};
      const auto length = read(fd_, buffer.data(), buffer.size());
      if (length < 28 || (buffer[0] >> 4) != 4 || buffer[9] != 1) continue;
      const std::size_t header = static_cast<std::size_t>(buffer[0] & 0x0F) * 4;
      if (buffer[header] != 8) continue;
      echo.assign(buffer.begin(), buffer.begin() + length);
      return true;
    }
    return false;
  }

  static std::uint16_t Checksum(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
      sum += static_cast<std::uint32_t>(bytes[i] << 8 | bytes[i + 1]);
    }
    if (bytes.size() % 2 != 0) sum += static_cast<std::uint32_t>(bytes.back() << 8);
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
  }

  static void Put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<std::uint8_t>(value & 0xFF);
  }

  int fd_ = -1;
};

}  // namespace vesktest
