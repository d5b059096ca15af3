#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace vesktest {

// A listening socket on 127.0.0.1 that never accepts. With a backlog of 0
// and two connections already waiting in it, the kernel drops every further
// connection request, so a client's connect stays pending.
class StalledListener {
 public:
  StalledListener() {
    listener_ = Bound();
    if (listen(listener_, 0) != 0) {
      throw std::runtime_error("listen failed");
    }
    for (int i = 0; i < 2; ++i) {
      const int filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      sockaddr_in address = Address(port_);
      connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
      fillers_.push_back(filler);
    }
  }
  ~StalledListener() {
    for (int filler : fillers_) {
      close(filler);
    }
    close(listener_);
  }
  StalledListener(const StalledListener&) = delete;
  StalledListener& operator=(const StalledListener&) = delete;

  int Port() const { return port_; }

  // A port on 127.0.0.1 that nothing listens on (bound once, then released).
  static int RefusedPort() {
    StalledListener probe(0);
    return probe.port_;
  }

 private:
  explicit StalledListener(int) { listener_ = Bound(); }

  static sockaddr_in Address(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
  }

  int Bound() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Address(0);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      throw std::runtime_error("bind failed");
    }
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    return fd;
  }

  int listener_ = -1;
  int port_ = 0;
  std::vector<int> fillers_;
};

}  // namespace vesktest
