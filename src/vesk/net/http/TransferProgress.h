#pragma once

#include <cstdint>
#include <optional>

namespace vesk {

// The loader's progress reports and stall rule for one transfer, read on
// engine::Clock: a report at most every 500 ms, carrying the bytes since the
// last one and twice that as the speed; a stall once more than the task's
// limit passed without a report.
class TransferProgress {
 public:
  struct Step {
    float increment;  // bytes since the last report
    float speed;
  };

  // A limit of 0 seconds never stalls. Counts from now.
  explicit TransferProgress(float stallSeconds);

  // Starts counting afresh (a new attempt).
  void Restart();
  // Counts the bytes; the report that is due now, if any.
  std::optional<Step> Add(std::int64_t bytes);
  bool Stalled() const;
  float LastSpeed() const { return lastSpeed_; }
  // The closing report: the bytes since the last report with the last
  // speed, or those bytes × 100 when there was no report yet.
  Step Final() const;

 private:
  static double Now();

  float stallSeconds_;
  double lastReport_;
  std::int64_t sinceReport_ = 0;
  float lastSpeed_ = 0;
};

}  // namespace vesk
