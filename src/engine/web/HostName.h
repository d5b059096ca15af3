#pragma once

#include <string>
#include <vector>

namespace engine {

// Name lookups for probes that need an address (blocking: the system's
// resolver answers before it returns).
class HostName {
 public:
  // True for an IPv4 or IPv6 address text.
  static bool IsAddress(const std::string& text);
  // Every address of the name as text, in the resolver's order. Throws
  // std::runtime_error "Cannot resolve host name <name>: <reason>".
  static std::vector<std::string> Resolve(const std::string& name);
};

}  // namespace engine
