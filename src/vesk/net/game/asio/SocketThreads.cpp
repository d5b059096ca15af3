/*
 * Builds the shared io_context and its threads on the first call to Context.
 */
#include "vesk/net/game/asio/SocketThreads.h"

#include <asio/executor_work_guard.hpp>
#include <thread>
#include <vector>

namespace vesk {
namespace {

struct Threads {
  // The work guard exists before the threads start; without it, run would return at once for lack
  // of work.
  Threads() : work(asio::make_work_guard(context)) {
    for (int i = 0; i < SocketThreads::ThreadCount; ++i) {
      threads.emplace_back([this] { context.run(); });
    }
  }

  asio::io_context context;
  asio::executor_work_guard<asio::io_context::executor_type> work;
  std::vector<std::thread> threads;
};

}  // namespace

asio::io_context& SocketThreads::Context() {
  static Threads* threads = new Threads();
  return threads->context;
}

}  // namespace vesk
