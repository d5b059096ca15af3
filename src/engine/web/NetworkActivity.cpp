/*
 * Keeps one process-wide count behind a mutex. Each Work adds one and takes it off once, and the
 * drop to zero wakes the threads in WaitForIdle.
 */
#include "engine/web/NetworkActivity.h"

#include <condition_variable>
#include <mutex>

namespace engine {
namespace {

struct Counter {
  std::mutex mutex;
  std::condition_variable idle;
  int inFlight = 0;
};

Counter& Shared() {
  static Counter counter;
  return counter;
}

}  // namespace

NetworkActivity::Work::Work() {
  std::lock_guard lock(Shared().mutex);
  ++Shared().inFlight;
}

NetworkActivity::Work::~Work() { End(); }

void NetworkActivity::Work::End() {
  // The exchange lets just the first call through, so an explicit End followed by the destructor
  // lowers the count once.
  if (ended_.exchange(true)) return;
  Counter& counter = Shared();
  std::lock_guard lock(counter.mutex);
  if (--counter.inFlight == 0) counter.idle.notify_all();
}

int NetworkActivity::InFlight() {
  std::lock_guard lock(Shared().mutex);
  return Shared().inFlight;
}

bool NetworkActivity::WaitForIdle(std::chrono::milliseconds limit) {
  Counter& counter = Shared();
  std::unique_lock lock(counter.mutex);
  return counter.idle.wait_for(lock, limit, [&counter] { return counter.inFlight == 0; });
}

}  // namespace engine
