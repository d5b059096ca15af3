#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace vesk {

class StreamSocket;

// One pending receive: the socket it reads and the pooled buffer it fills.
struct StateObject {
  std::shared_ptr<StreamSocket> workSocket;
  std::vector<std::uint8_t> buffer;
};

}  // namespace vesk
