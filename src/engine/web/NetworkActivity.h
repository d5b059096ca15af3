#pragma once

#include <atomic>
#include <chrono>

namespace engine {

// How much network work is in flight across the process: web requests'
// transfers, blocking HTTP client requests and the queues of download
// workers. A run on the manual clock asks it so that game time does not race
// ahead of a network that answers in real time. Any thread.
class NetworkActivity {
 public:
  // One piece of work, in flight from construction until End or destruction.
  class Work {
   public:
    Work();
    ~Work();
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;
    // Repeating it does nothing.
    void End();

   private:
    std::atomic<bool> ended_{false};
  };

  static int InFlight();
  // Blocks until no work is in flight or `limit` of real time has passed;
  // true when none is in flight.
  static bool WaitForIdle(std::chrono::milliseconds limit);
};

}  // namespace engine
