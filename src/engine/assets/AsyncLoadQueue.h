#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace engine {

// Where asynchronous bundle opens and asset loads are finished on the main
// thread: at the start of every frame of the running Player (an input hook,
// so frame tasks waiting on them go on in the same frame). Main thread only.
class AsyncLoadQueue {
 public:
  // `step` runs once a frame until it returns true. Exceptions it throws
  // are reported to the console as errors and end it.
  static void Add(std::function<bool()> step);
  // Runs every step once; what the Player's hook calls.
  static void RunSteps();

 private:
  static void EnsureHook();
};

}  // namespace engine
