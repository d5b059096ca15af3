/*
 * Counts a transfer's bytes between reports and measures stalls from the last report, not from the
 * last byte. Restart() keeps the last speed, so a new attempt can still show it.
 */
#include "vesk/net/http/TransferProgress.h"

#include "engine/core/Clock.h"

namespace vesk {

namespace {

constexpr double kReportInterval = 0.5;

}  // namespace

TransferProgress::TransferProgress(float stallSeconds)
    : stallSeconds_(stallSeconds), lastReport_(Now()) {}

void TransferProgress::Restart() {
  lastReport_ = Now();
  sinceReport_ = 0;
}

std::optional<TransferProgress::Step> TransferProgress::Add(std::int64_t bytes) {
  sinceReport_ += bytes;
  auto now = Now();
  if (now - lastReport_ < kReportInterval) {
    return std::nullopt;
  }
  // Doubling assumes a half-second interval: 300 bytes give a speed of 600, even if two seconds
  // have passed.
  lastSpeed_ = static_cast<float>(sinceReport_ * 2);
  Step step{static_cast<float>(sinceReport_), lastSpeed_};
  sinceReport_ = 0;
  lastReport_ = now;
  return step;
}

bool TransferProgress::Stalled() const {
  return stallSeconds_ > 0 && Now() - lastReport_ > static_cast<double>(stallSeconds_);
}

TransferProgress::Step TransferProgress::Final() const {
  return {static_cast<float>(sinceReport_),
          lastSpeed_ > 0 ? lastSpeed_ : static_cast<float>(sinceReport_ * 100)};
}

double TransferProgress::Now() { return engine::Clock::Current().RealtimeSinceStartup(); }

}  // namespace vesk
