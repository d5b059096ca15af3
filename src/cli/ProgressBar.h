#pragma once

#include <cstddef>
#include <ostream>

namespace vesk::cli {

// A one-line progress bar redrawn in place on a terminal:
//   [##########..........]  1000/2000 files
// It redraws only when the shown fill or count changes by a percent.
class ProgressBar {
 public:
  static constexpr int kWidth = 30;

  explicit ProgressBar(std::ostream& out) : out_(out) {}
  void Show(std::size_t done, std::size_t total);
  // Ends the bar's line.
  void Finish();

 private:
  std::ostream& out_;
  int shownPercent_ = -1;
  bool drawn_ = false;
};

}  // namespace vesk::cli
