#pragma once

#include <string>
#include <string_view>

namespace engine {

// A component that takes messages from the Android host. Every receiver on
// the named scene object is asked in component order; each handles the
// method names it knows and answers whether it did.
class HostMessageReceiver {
 public:
  virtual ~HostMessageReceiver() = default;

  virtual bool ReceiveHostMessage(std::string_view method, const std::string& argument) = 0;
};

}  // namespace engine
