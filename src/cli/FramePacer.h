#pragma once

#include <chrono>

namespace vesk::cli {

// Holds a windowed run to the game's frame rate on the wall clock, so what
// the window shows and what the speakers play keep pace with the player.
// Headless runs do not wait: their frames only follow the manual clock.
class FramePacer {
 public:
  explicit FramePacer(double frameSeconds);

  // Sleeps until the next frame is due. A run that fell behind starts
  // counting again from now instead of rushing to catch up.
  void WaitForNextFrame();

 private:
  std::chrono::steady_clock::duration frameLength_;
  std::chrono::steady_clock::time_point next_;
};

}  // namespace vesk::cli
