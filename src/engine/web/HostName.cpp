/*
 * Recognises address texts and looks up host names through the system's socket functions, turning
 * the binary results back into text.
 */
#include "engine/web/HostName.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <array>
#include <memory>
#include <stdexcept>

namespace engine {
namespace {

// Treats everything but AF_INET as IPv6, so the caller must filter out other families first.
std::string AddressText(const addrinfo& entry) {
  std::array<char, INET6_ADDRSTRLEN> text{};
  const void* address =
      entry.ai_family == AF_INET
          ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(entry.ai_addr)->sin_addr)
          : static_cast<const void*>(
                &reinterpret_cast<const sockaddr_in6*>(entry.ai_addr)->sin6_addr);
  inet_ntop(entry.ai_family, address, text.data(), text.size());
  return text.data();
}

}  // namespace

bool HostName::IsAddress(const std::string& text) {
  // Sized for the larger IPv6 form, so it holds either result.
  std::array<unsigned char, sizeof(in6_addr)> parsed{};
  return inet_pton(AF_INET, text.c_str(), parsed.data()) == 1 ||
         inet_pton(AF_INET6, text.c_str(), parsed.data()) == 1;
}

std::vector<std::string> HostName::Resolve(const std::string& name) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Naming one socket type keeps the resolver from listing the same address once for each type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int result = getaddrinfo(name.c_str(), nullptr, &hints, &found);
  if (result != 0) {
    throw std::runtime_error("Cannot resolve host name " + name + ": " + gai_strerror(result));
  }
  // Taken over only after success; it frees the whole list even if adding a string throws.
  const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owner(found, &freeaddrinfo);
  std::vector<std::string> addresses;
  for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
    if (entry->ai_family == AF_INET || entry->ai_family == AF_INET6) {
      addresses.push_back(AddressText(*entry));
    }
  }
  return addresses;
}

}  // namespace engine
