/*
 * Paces frames against deadlines on the steady clock, so changes to the system time do not disturb
 * them.
 */
#include "cli/FramePacer.h"

#include <thread>

namespace vesk::cli {

FramePacer::FramePacer(double frameSeconds)
    : frameLength_(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(frameSeconds))),
      next_(std::chrono::steady_clock::now() + frameLength_) {}

void FramePacer::WaitForNextFrame() {
  const auto now = std::chrono::steady_clock::now();
  if (now >= next_) {
    next_ = now + frameLength_;
    return;
  }
  std::this_thread::sleep_until(next_);
  // Counts from the deadline, not the wake-up, so late wake-ups do not add up.
  next_ += frameLength_;
}

}  // namespace vesk::cli
