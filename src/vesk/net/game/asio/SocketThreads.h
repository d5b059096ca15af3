#pragma once

#include <asio/io_context.hpp>

namespace vesk {

// The completion threads of every game socket: one process-wide io_context
// run by a small fixed set of threads, started on first use and kept until
// the process ends (a socket may still be closing while statics go away).
class SocketThreads {
 public:
  static constexpr int ThreadCount = 2;

  static asio::io_context& Context();
};

}  // namespace vesk
